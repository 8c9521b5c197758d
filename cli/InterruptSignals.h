#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace vd::cli {

// While it lives, SIGINT and SIGTERM do not end the process: the first one runs `onSignal` on a
// thread of its own and is remembered. Construct it before any other thread starts, so that every
// thread leaves the signals to it.
class InterruptSignals {
public:
    explicit InterruptSignals(std::function<void()> onSignal);
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    // The signal received, 0 for none.
    int received() const { return received_.load(); }

private:
    std::function<void()> onSignal_;
    std::atomic<int> received_{0};
    std::atomic<bool> ending_{false};
    std::thread thread_;
};

}  // namespace vd::cli
