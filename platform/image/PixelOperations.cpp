/*
 * Works on decoded RGBA pictures, four bytes per pixel in rows: it turns and mirrors them upright,
 * lays them over white, and shrinks them by area averaging. Each function indexes rgba as width ×
 * height pixels of four bytes, so those three fields have to agree.
 */
#include "platform/image/PixelOperations.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vd::platform {

DecodedImage orientUpright(DecodedImage image, int orientation) {
    if (orientation < 2 || orientation > 8 || image.empty()) return image;
    const int w = image.width;
    const int h = image.height;
    // Orientations 5 to 8 swap width and height in the result.
    const bool swap = orientation >= 5;
    DecodedImage out;
    out.width = swap ? h : w;
    out.height = swap ? w : h;
    out.rgba.resize(image.rgba.size());
    // Whole pixels are copied as 32-bit words, so the byte order within each pixel is kept.
    const auto* src = reinterpret_cast<const std::uint32_t*>(image.rgba.data());
    auto* dst = reinterpret_cast<std::uint32_t*>(out.rgba.data());
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int sx = x;
            int sy = y;
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                // Each case maps a target pixel back to its source: for orientation 6 with w 3 and
                // h 2, the result is 2 × 3 and its top-left (0,0) comes from source (0,1), the
                // bottom-left corner.
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = h - 1 - x; break;
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;
                case 8: sx = w - 1 - y; sy = x; break;
                default: break;
            }
            dst[static_cast<std::size_t>(y) * out.width + x] = src[static_cast<std::size_t>(sy) * w + sx];
        }
    }
    return out;
}

void flattenOnWhite(DecodedImage& image) {
    // The i + 3 bound stops before any trailing partial pixel.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned alpha = image.rgba[i + 3];
        if (alpha == 255) continue;
        for (std::size_t c = 0; c < 3; ++c) {
            // Blends by alpha with rounding: channel 0 at alpha 128 gives (0 + 255 × 127 + 127) /
            // 255 = 127.
            image.rgba[i + c] = static_cast<std::uint8_t>((image.rgba[i + c] * alpha + 255U * (255U - alpha) + 127U) / 255U);
        }
        image.rgba[i + 3] = 255;
    }
}

DecodedImage scaleDown(const DecodedImage& image, int width, int height) {
    if (image.empty() || width < 1 || height < 1 || width > image.width || height > image.height) return {};
    DecodedImage out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const std::size_t sourceRow = static_cast<std::size_t>(image.width) * 4;
    // Column sums of the source rows that one target row covers; at most 64 Mi pixels, so a sum
    // of 255s over a target pixel's area fits 32 bits.
    std::vector<std::uint32_t> sums(sourceRow);
    std::vector<int> columnStart(static_cast<std::size_t>(width) + 1);
    for (int x = 0; x <= width; ++x) {
        // Because width never exceeds the source width, each target column spans at least one
        // source column: 200 shrunk to 3 gives starts 0, 66, 133, 200.
        columnStart[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<std::int64_t>(x) * image.width / width);
    }
    for (int y = 0; y < height; ++y) {
        // Rows are split the same way, so the area below is never zero.
        const int top = static_cast<int>(static_cast<std::int64_t>(y) * image.height / height);
        const int bottom = static_cast<int>(static_cast<std::int64_t>(y + 1) * image.height / height);
        std::fill(sums.begin(), sums.end(), 0U);
        for (int sy = top; sy < bottom; ++sy) {
            const std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(sy) * sourceRow;
            for (std::size_t i = 0; i < sourceRow; ++i) sums[i] += row[i];
        }
        std::uint8_t* target = out.rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const int left = columnStart[static_cast<std::size_t>(x)];
            const int right = columnStart[static_cast<std::size_t>(x) + 1];
            const std::uint32_t area = static_cast<std::uint32_t>((right - left) * (bottom - top));
            for (int c = 0; c < 4; ++c) {
                std::uint32_t total = 0;
                for (int sx = left; sx < right; ++sx) total += sums[static_cast<std::size_t>(sx) * 4 + c];
                // Adding area / 2 rounds the mean to the nearest value.
                target[x * 4 + c] = static_cast<std::uint8_t>((total + area / 2) / area);
            }
        }
    }
    return out;
}

}  // namespace vd::platform
