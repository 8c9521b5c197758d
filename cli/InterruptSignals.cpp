#include "cli/InterruptSignals.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <utility>

namespace vd::cli {
namespace {

sigset_t interruptSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

InterruptSignals::InterruptSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    const sigset_t set = interruptSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    thread_ = std::thread([this, set] {
        const timespec poll{0, 100 * 1000 * 1000};
        while (!ending_) {
            const int signal = sigtimedwait(&set, nullptr, &poll);
            if (signal <= 0 || received_.load() != 0) continue;
            received_ = signal;
            onSignal_();
        }
    });
}

InterruptSignals::~InterruptSignals() {
    ending_ = true;
    // The signals stay blocked: one that comes now is not to end the process half-way.
    thread_.join();
}

}  // namespace vd::cli
