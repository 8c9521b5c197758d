#pragma once

#include <string>

namespace vd::platform {

// A yes/no setting in the program's settings file (vision-desk/vision-desk.conf under the
// user's XDG config folder).
bool readSettingsFlag(const std::string& key, bool fallback);
// False when the file cannot be written.
bool writeSettingsFlag(const std::string& key, bool value);

}  // namespace vd::platform
