// Feeds arbitrary bytes to the picture readers: EXIF orientation, header, decoding whole and scaled.
// Run: fuzz_picture -max_total_time=60 [corpus-dir]
#include <cstddef>
#include <cstdint>

#include "platform/image/DecodedImage.h"
#include "platform/image/ExifOrientation.h"
#include "platform/image/PixelOperations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vd::ByteArray bytes(data, data + size);
    const int orientation = vd::platform::exifOrientation(bytes);
    if (orientation < 1 || orientation > 8) __builtin_trap();
    vd::platform::readPictureHeader(bytes);
    const vd::platform::DecodedImage image = vd::platform::decodeJpegScaled(bytes, 1 + static_cast<int>(size % 8));
    vd::platform::orientUpright(vd::platform::decodePicture(bytes), orientation);
    if (!image.empty()) vd::platform::scaleDown(image, (image.width + 1) / 2, (image.height + 1) / 2);
    return 0;
}
