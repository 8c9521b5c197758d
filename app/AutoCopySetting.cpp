#include "app/AutoCopySetting.h"

#include "platform/gui/SettingsFlag.h"

namespace vd {

namespace {
constexpr const char* kAutoCopyKey = "recognition/autoCopy";
}

bool storedAutoCopy() { return platform::readSettingsFlag(kAutoCopyKey, false); }

void storeAutoCopy(bool on) { platform::writeSettingsFlag(kAutoCopyKey, on); }

}  // namespace vd
