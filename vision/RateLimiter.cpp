/*
 * Implements the pacing with one mutex over the in-flight count, the last start and the newest end
 * times. acquire loops, asking earliestStartNs when the next start is allowed and sleeping on
 * changed_ until then. release and stop change that state and wake every waiter to recompute.
 */
#include "vision/RateLimiter.h"

#include <algorithm>

#include "platform/system/MonotonicClock.h"

namespace vd {

// The window is 1005 ms; with perSecond 5, starts are 201 ms apart. A perSecond of 0 or less
// counts as 1.
RateLimiter::RateLimiter(int perSecond)
    : perSecond_(std::max(perSecond, 1)),
      windowNs_((1000 + kGuardMs) * std::int64_t{1000000}),
      spacingNs_(windowNs_ / perSecond_) {}

std::int64_t RateLimiter::earliestStartNs() const {
    if (inFlight_ >= perSecond_) return -1;
    std::int64_t earliest = started_ ? lastStartNs_ + spacingNs_ : 0;
    // Requests in flight and those ended within the window count; the ends beyond the allowance
    // have to leave the window first.
    const int allowedEnds = perSecond_ - inFlight_ - 1;
    const int ends = static_cast<int>(recentEndsNs_.size());
    // With perSecond 2, nothing in flight and two recent ends, one end is allowed, so the start
    // waits until the older end is 1005 ms old.
    if (ends > allowedEnds) {
        const std::int64_t mustLeave = recentEndsNs_[static_cast<std::size_t>(ends - allowedEnds - 1)];
        earliest = std::max(earliest, mustLeave + windowNs_);
    }
    return earliest;
}

bool RateLimiter::acquire() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) return false;
        const std::int64_t earliest = earliestStartNs();
        const std::int64_t now = platform::monotonicNanoseconds();
        if (earliest >= 0 && earliest <= now) {
            lastStartNs_ = now;
            started_ = true;
            ++inFlight_;
            return true;
        }
        if (earliest < 0) {
            changed_.wait(lock);
        } else {
            changed_.wait_for(lock, std::chrono::nanoseconds(earliest - now));
        }
    }
}

void RateLimiter::release() {
    {
        std::lock_guard lock(mutex_);
        --inFlight_;
        recentEndsNs_.push_back(platform::monotonicNanoseconds());
        if (static_cast<int>(recentEndsNs_.size()) > perSecond_) recentEndsNs_.pop_front();
    }
    changed_.notify_all();
}

void RateLimiter::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

}  // namespace vd
