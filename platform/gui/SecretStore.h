#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "common/Text.h"

namespace vd::platform {

// What the desktop's secret store answered.
struct SecretResult {
    enum class Outcome {
        done,      // read (value holds the secret), written or deleted
        notFound,  // no secret under that name
        noStore,   // no store answered: no session bus, no secret service, a locked or refused keyring
    };
    Outcome outcome = Outcome::noStore;
    Text value;
};

// Secrets of one program in the desktop's secret store (the Secret Service: GNOME Keyring,
// KWallet), never in a file. Every operation answers later, on the GUI thread, through `done`;
// nothing is answered after the store has been destroyed.
class SecretStore {
public:
    // `service` names the program's secrets in the store.
    explicit SecretStore(std::string_view service);
    ~SecretStore();
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    void read(std::string_view name, std::function<void(const SecretResult&)> done);
    void write(std::string_view name, const Text& value, std::function<void(const SecretResult&)> done);
    void remove(std::string_view name, std::function<void(const SecretResult&)> done);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// For a program without a window: reads one secret and waits for the store's answer, at most
// `limitMs` milliseconds (then noStore). Starts Qt's core run time when none runs.
SecretResult readSecretAndWait(std::string_view service, std::string_view name, int limitMs);

}  // namespace vd::platform
