#pragma once

#include "common/Text.h"

class QImage;

namespace vd::platform {

// The image as lossless PNG bytes; empty for a null image or when encoding fails.
ByteArray pngBytes(const QImage& image);

}  // namespace vd::platform
