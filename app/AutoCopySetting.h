#pragma once

namespace vd {

// The setting 识别后自动复制 in the settings file: copy the results after every successful
// recognition. Off when never set.
bool storedAutoCopy();
void storeAutoCopy(bool on);

}  // namespace vd
