#pragma once

#include "platform/image/DecodedImage.h"

// Pixel operations on decoded pictures; each returns a new image or changes the one it is given.
namespace vd::platform {

// The picture turned and mirrored as its EXIF orientation (1 to 8) says, so that it stands
// upright; orientation 1 or an unknown value returns it unchanged (moved, not copied).
DecodedImage orientUpright(DecodedImage image, int orientation);

// Every pixel laid over opaque white by its alpha; alpha becomes 255.
void flattenOnWhite(DecodedImage& image);

// Scaled down to width x height (each at least 1 and at most the image's own) by area averaging:
// every target pixel is the mean of the source pixels its area covers. Uses one source row of
// sums besides the result.
DecodedImage scaleDown(const DecodedImage& image, int width, int height);

}  // namespace vd::platform
