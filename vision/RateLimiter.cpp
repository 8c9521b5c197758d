#include "vision/RateLimiter.h"

#include <algorithm>

#include "platform/system/MonotonicClock.h"

namespace vd {

RateLimiter::RateLimiter(int perSecond)
    : intervalNs_((1000 + kGuardMs) * std::int64_t{1000000} / std::max(perSecond, 1)) {}

bool RateLimiter::acquire() {
    std::unique_lock lock(mutex_);
    // Each caller books the next free start, so callers are served in the order they came.
    const std::int64_t now = platform::monotonicNanoseconds();
    const std::int64_t start = std::max(now, nextStartNs_);
    nextStartNs_ = start + intervalNs_;
    for (;;) {
        if (stopping_) return false;
        const std::int64_t wait = start - platform::monotonicNanoseconds();
        if (wait <= 0) return true;
        stopped_.wait_for(lock, std::chrono::nanoseconds(wait));
    }
}

void RateLimiter::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
}

}  // namespace vd
