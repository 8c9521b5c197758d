#include "vision/PictureFitting.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/image/DecodedImage.h"
#include "platform/image/ExifOrientation.h"
#include "platform/image/JpegEncoder.h"
#include "platform/image/PixelOperations.h"
#include "vision/RequestBodies.h"

namespace vd {
namespace {

using platform::PictureFormat;

// Qualities tried from the top; above 92 a JPEG grows steeply for no visible gain.
constexpr int kQualities[] = {92, 85, 78, 70};
// Rounds of scaling down further when even the lowest quality is too large.
constexpr int kMaxRounds = 8;

struct Sides {
    int width = 0;
    int height = 0;
};

Sides uprightSides(const platform::PictureHeader& header, int orientation) {
    if (platform::swapsSides(orientation)) return {header.height, header.width};
    return {header.width, header.height};
}

bool sidesWithin(Sides sides, const PictureLimits& limits) {
    const int longSide = std::max(sides.width, sides.height);
    const int shortSide = std::min(sides.width, sides.height);
    return longSide <= limits.maxLongSide && shortSide <= limits.maxShortSide;
}

// The largest scale (at most 1) at which the sides hold.
double sideScale(Sides sides, const PictureLimits& limits) {
    const double longSide = std::max(sides.width, sides.height);
    const double shortSide = std::min(sides.width, sides.height);
    return std::min({1.0, limits.maxLongSide / longSide, limits.maxShortSide / shortSide});
}

Sides scaled(Sides sides, double scale) {
    // The small addend keeps a scale computed as target / side from landing a pixel short.
    return {std::max(1, static_cast<int>(sides.width * scale + 1e-6)), std::max(1, static_cast<int>(sides.height * scale + 1e-6))};
}

// A first guess of the scale at which a JPEG's re-encoding fits: its area shrunk by the share of
// the file that the limit allows, with a margin. The quality ladder and further rounds correct it.
double sizeScale(const ByteArray& jpeg, PictureUse use, const PictureLimits& limits) {
    // Raw bytes per encoded byte: 3/4 for Base64, about 6 % less again for the escaped form value.
    const double rawShare = use == PictureUse::recognition ? 0.75 / 1.07 : 0.75;
    const double allowed = static_cast<double>(limits.maxEncodedBytes) * rawShare * 0.9;
    return std::min(1.0, std::sqrt(allowed / static_cast<double>(jpeg.size())));
}

// Decoded upright at no fewer pixels than `target`: a JPEG by the decoder's own scaling in eighths.
platform::DecodedImage decodeUpright(const ByteArray& picture, const platform::PictureHeader& header, int orientation,
                                     Sides target) {
    if (header.format != PictureFormat::jpeg) return platform::decodePicture(picture);
    const Sides upright = uprightSides(header, orientation);
    const double needed = std::max(static_cast<double>(target.width) / upright.width,
                                   static_cast<double>(target.height) / upright.height);
    const int eighths = std::clamp(static_cast<int>(std::ceil(needed * 8 - 1e-9)), 1, 8);
    return platform::orientUpright(platform::decodeJpegScaled(picture, eighths), orientation);
}

}  // namespace

std::size_t encodedPictureSize(const ByteArray& picture, PictureUse use) {
    return use == PictureUse::recognition ? recognitionValueLength(picture) : base64Length(picture.size());
}

bool withinPictureLimits(const ByteArray& picture, PictureUse use) {
    const PictureLimits limits = pictureLimits(use);
    if (encodedPictureSize(picture, use) > limits.maxEncodedBytes) return false;
    const platform::PictureHeader header = platform::readPictureHeader(picture);
    if (header.format == PictureFormat::unknown) return true;
    const int orientation = header.format == PictureFormat::jpeg ? platform::exifOrientation(picture) : 1;
    return sidesWithin(uprightSides(header, orientation), limits);
}

FittedPicture fitPicture(const ByteArray& picture, PictureUse use) {
    FittedPicture asItIs{picture};
    const PictureLimits limits = pictureLimits(use);
    const platform::PictureHeader header = platform::readPictureHeader(picture);
    if (header.format == PictureFormat::unknown) return asItIs;
    const int orientation = header.format == PictureFormat::jpeg ? platform::exifOrientation(picture) : 1;
    const Sides upright = uprightSides(header, orientation);
    if (encodedPictureSize(picture, use) <= limits.maxEncodedBytes && sidesWithin(upright, limits)) return asItIs;

    double scale = sideScale(upright, limits);
    // For the size alone a JPEG decoder's own scaling in eighths is filter enough and far cheaper
    // than decoding whole: the guess is rounded up to it, and the quality ladder absorbs the rest.
    if (header.format == PictureFormat::jpeg) scale = std::min(scale, std::ceil(sizeScale(picture, use, limits) * 8) / 8);
    Sides target = scaled(upright, scale);

    platform::DecodedImage image = decodeUpright(picture, header, orientation, target);
    if (image.empty()) return asItIs;
    if (header.format != PictureFormat::jpeg) platform::flattenOnWhite(image);  // JPEG has no alpha
    const Sides decoded{image.width, image.height};
    // The decoder's scaling may already have reached the target; scale from what was decoded.
    scale = std::min(static_cast<double>(target.width) / decoded.width, static_cast<double>(target.height) / decoded.height);
    for (int round = 0; round < kMaxRounds; ++round) {
        target = scaled(decoded, std::min(1.0, scale));
        const platform::DecodedImage scaledImage =
            target.width == decoded.width && target.height == decoded.height ? platform::DecodedImage{} : platform::scaleDown(image, target.width, target.height);
        const platform::DecodedImage& source = scaledImage.empty() ? image : scaledImage;
        std::size_t size = 0;
        for (const int quality : kQualities) {
            ByteArray jpeg = platform::encodeJpeg(source, quality);
            if (jpeg.empty()) return asItIs;
            size = encodedPictureSize(jpeg, use);
            if (size <= limits.maxEncodedBytes) {
                return {std::move(jpeg), true, source.width, source.height, upright.width, upright.height};
            }
        }
        // Size goes with the area: shrink both sides by the root of the excess, with a margin.
        scale = std::min(1.0, scale) * std::sqrt(static_cast<double>(limits.maxEncodedBytes) / size) * 0.95;
    }
    return asItIs;
}

}  // namespace vd
