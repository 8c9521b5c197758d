#pragma once

#include "common/Text.h"

namespace vd::platform {

// Puts the text on the desktop's clipboard as plain text.
void copyTextToClipboard(const Text& text);

}  // namespace vd::platform
