#pragma once

#include <cstddef>

// What the vision service accepts of a picture, per endpoint, as its public documentation states
// it; where the documentation gives two figures, the stricter.
namespace vd {

enum class PictureUse { faceMatch, recognition };

struct PictureLimits {
    // Of the picture's text in the request: for face match its Base64, for recognition the form
    // value (Base64, then URL-encoded).
    std::size_t maxEncodedBytes;
    int maxLongSide;   // pixels
    int maxShortSide;  // pixels
    int minShortSide;  // pixels; a smaller picture cannot be made acceptable and is sent as it is
};

// The documentation writes "M"; read as 10^6 bytes, the stricter of its two readings.
inline constexpr std::size_t kMegabyte = 1000 * 1000;

inline constexpr PictureLimits pictureLimits(PictureUse use) {
    switch (use) {
        // Face match v3: "图片的base64编码后大小不超过2M", resolution up to 1920 x 1080.
        case PictureUse::faceMatch: return {2 * kMegabyte, 1920, 1080, 1};
        // General text and licence plate: the URL-encoded Base64 at most 4 MB (older documentation;
        // the newer allows 8 MB), shortest side at least 15 px, longest side at most 4096 px.
        case PictureUse::recognition: return {4 * kMegabyte, 4096, 4096, 15};
    }
    return {0, 0, 0, 0};
}

}  // namespace vd
