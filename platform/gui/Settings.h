#pragma once

#include <string_view>

#include "common/Text.h"

namespace vd::platform {

// The program's own settings file under the XDG config folder ($XDG_CONFIG_HOME/vision-desk/
// vision-desk.conf): plain values by name, never secrets.
class Settings {
public:
    // The empty text when the name has no value.
    static Text value(std::string_view name);
    static void setValue(std::string_view name, const Text& value);
    static void remove(std::string_view name);

    // A yes/no value; `fallback` when the name has none.
    static bool flag(std::string_view name, bool fallback);
    // False when the file cannot be written.
    static bool setFlag(std::string_view name, bool value);
};

}  // namespace vd::platform
