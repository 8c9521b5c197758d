#pragma once

#include "common/Text.h"
#include "vision/PictureLimits.h"

namespace vd {

// A picture as a request carries it.
struct FittedPicture {
    ByteArray bytes;
    // True when `bytes` is a new JPEG of width x height pixels, made because the picture lay
    // outside its endpoint's limits; false when `bytes` are the picture's own.
    bool refitted = false;
    int width = 0;
    int height = 0;
    // Sides of the picture stood upright, whose scale `width` and `height` are; 0 when not refitted.
    int uprightWidth = 0;
    int uprightHeight = 0;
};

// The picture's text in the request, as the limits count it (PictureLimits::maxEncodedBytes).
std::size_t encodedPictureSize(const ByteArray& picture, PictureUse use);

// Whether the service takes the picture as it is: its encoded size and its sides (upright, as
// its EXIF orientation says) within the limits of `use`. Bytes no decoder reads count as within.
bool withinPictureLimits(const ByteArray& picture, PictureUse use);

// The picture itself when it is within the limits or no decoder reads it; otherwise decoded,
// stood upright, laid over white, scaled down by area averaging (aspect kept) until the sides
// and the encoded size hold, and encoded as JPEG at the highest quality of the ladder that fits.
// Takes a while for a large picture: call it off the GUI thread.
FittedPicture fitPicture(const ByteArray& picture, PictureUse use);

}  // namespace vd
