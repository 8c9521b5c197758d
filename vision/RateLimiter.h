#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vd {

// Paces the starts of requests: at most `perSecond` within any second. Starts are spread evenly,
// one every (1000 + kGuardMs) / perSecond milliseconds, so that the server, which sees them a
// little later and not always equally late, counts no more either.
// All members may be called from any thread.
class RateLimiter {
public:
    static constexpr int kGuardMs = 40;

    explicit RateLimiter(int perSecond);

    // Waits until a request may start and takes that start; false (at once) once stop() was called.
    bool acquire();
    // Ends every wait of acquire, now and later.
    void stop();

    std::int64_t intervalNs() const { return intervalNs_; }

private:
    const std::int64_t intervalNs_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    std::int64_t nextStartNs_ = 0;  // on the monotonic clock; 0: the next start is free
    bool stopping_ = false;
};

}  // namespace vd
