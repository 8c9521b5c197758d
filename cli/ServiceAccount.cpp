#include "cli/ServiceAccount.h"

#include <cstdlib>

#include "vision/ServiceConfig.h"

namespace vd::cli {

std::optional<ServiceAccount> savedAccount() { return std::nullopt; }

ServiceAccount chooseAccount() {
    if (std::optional<ServiceAccount> saved = savedAccount()) return *saved;
    const char* apiKey = std::getenv("VISION_DESK_API_KEY");
    const char* secretKey = std::getenv("VISION_DESK_SECRET_KEY");
    if (apiKey && *apiKey && secretKey && *secretKey) return {apiKey, secretKey, "environment"};
    return {Text(visionApiKey()), Text(visionSecretKey()), "built-in"};
}

}  // namespace vd::cli
