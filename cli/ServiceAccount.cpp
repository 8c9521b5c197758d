/*
 * Picks the service keys in a fixed order: the saved account from the desktop secret store, then
 * two environment variables, then the built-in keys. A source is used only when both of its keys
 * are present and not empty.
 */
#include "cli/ServiceAccount.h"

#include <cstdlib>

#include "platform/gui/SecretStore.h"
#include "platform/gui/Settings.h"
#include "vision/SavedAccountNames.h"
#include "vision/ServiceConfig.h"

namespace vd::cli {

namespace {
// The store answers over D-Bus; a store that does not answer within this is taken as none.
constexpr int kStoreWaitMs = 10000;
}  // namespace

std::optional<ServiceAccount> savedAccount() {
    const platform::SecretResult apiKey = platform::readSecretAndWait(kSecretService, kApiKeySecret, kStoreWaitMs);
    // Any outcome other than done, including no answer within the wait, means no saved account,
    // and the secret key is then never read.
    if (apiKey.outcome != platform::SecretResult::Outcome::done || apiKey.value.empty()) return std::nullopt;
    const platform::SecretResult secretKey = platform::readSecretAndWait(kSecretService, kSecretKeySecret, kStoreWaitMs);
    if (secretKey.outcome != platform::SecretResult::Outcome::done || secretKey.value.empty()) return std::nullopt;
    return ServiceAccount{apiKey.value, secretKey.value, "saved account", platform::Settings::value(kHostSetting)};
}

ServiceAccount chooseAccount() {
    if (std::optional<ServiceAccount> saved = savedAccount()) return *saved;
    const char* apiKey = std::getenv("VISION_DESK_API_KEY");
    const char* secretKey = std::getenv("VISION_DESK_SECRET_KEY");
    // Both variables must be set and not empty; setting only one of them is ignored.
    if (apiKey && *apiKey && secretKey && *secretKey) return {apiKey, secretKey, "environment", {}};
    return {Text(visionApiKey()), Text(visionSecretKey()), "built-in", {}};
}

}  // namespace vd::cli
