/*
 * Reads and writes the auto-copy flag under one settings key; the flag is off when the key is
 * absent.
 */
#include "app/AutoCopySetting.h"

#include "platform/gui/Settings.h"

namespace vd {

namespace {
constexpr const char* kAutoCopyKey = "recognition/autoCopy";
}

bool storedAutoCopy() { return platform::Settings::flag(kAutoCopyKey, false); }

void storeAutoCopy(bool on) { platform::Settings::setFlag(kAutoCopyKey, on); }

}  // namespace vd
