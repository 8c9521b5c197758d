#pragma once

#include "common/Text.h"

namespace vd::platform {

// The EXIF orientation tag (0x0112) of a JPEG file's APP1 segment: 1 to 8 as TIFF 6.0 numbers them
// (1 upright, 3 turned half round, 6 to be turned a quarter clockwise, 8 a quarter anticlockwise,
// 2, 4, 5 and 7 mirrored). 1 when the bytes carry no valid tag, also for PNG and non-pictures.
// Reads only inside `jpeg`, whatever its offsets claim.
int exifOrientation(const ByteArray& jpeg);

// Whether showing a picture of that orientation upright swaps its width and height.
inline bool swapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace vd::platform
