#pragma once

#include <string_view>

namespace vd {

// Names of the user's own account in the desktop's secret store and in the settings file, shared
// by the window and the command line. Only the host is a setting; the keys are secrets.
inline constexpr std::string_view kSecretService = "vision-desk";
inline constexpr std::string_view kApiKeySecret = "api-key";
inline constexpr std::string_view kSecretKeySecret = "secret-key";
inline constexpr std::string_view kHostSetting = "service/host";

}  // namespace vd
