#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace vd {

// Paces the requests of a batch so that the server sees at most `perSecond` of them arrive within
// any second, and at most `perSecond` in flight. The server receives a request somewhere between
// its start and the end of its reply, so a request may start only when fewer than perSecond
// others are in flight or ended within the last second; on top of that starts are spread evenly,
// one every 1/perSecond second, so that a batch does not start in bursts.
// All members may be called from any thread.
class RateLimiter {
public:
    // Milliseconds added to the second, for the rounding of the clocks that measure it.
    static constexpr int kGuardMs = 5;

    explicit RateLimiter(int perSecond);

    // Waits until a request may start and counts it in flight; false (at once) once stop() was
    // called, and then nothing is counted.
    bool acquire();
    // The request that acquire let start has ended (reply, failure or abandon).
    void release();
    // Ends every wait of acquire, now and later.
    void stop();

private:
    // The earliest time a further request may start, on the monotonic clock; -1 while one must end first.
    std::int64_t earliestStartNs() const;

    const int perSecond_;
    const std::int64_t windowNs_;
    const std::int64_t spacingNs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int inFlight_ = 0;
    std::deque<std::int64_t> recentEndsNs_;  // at most perSecond_, oldest first
    std::int64_t lastStartNs_ = 0;
    bool started_ = false;
    bool stopping_ = false;
};

}  // namespace vd
