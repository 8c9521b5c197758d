#pragma once

#include "common/Text.h"
#include "platform/image/DecodedImage.h"

namespace vd::platform {

// The picture as a baseline JPEG file (4:2:0, the standard Huffman tables: optimised ones save a few per cent for a second pass) at `quality` (1 to 100);
// alpha is not stored, so flatten a transparent picture first. The empty byte array when the
// image is empty or the encoder fails. Never ends the process.
ByteArray encodeJpeg(const DecodedImage& image, int quality);

}  // namespace vd::platform
