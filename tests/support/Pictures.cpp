/*
 * Builds deterministic test pictures in memory: raw pseudo-random bytes, photo-like JPEGs with an
 * optional EXIF orientation, and screenshot-like PNGs. photoJpeg maps each stored pixel to its
 * upright place with uprightPlace before choosing its colour, so the pattern looks right only once
 * the orientation is applied. It then lowers the JPEG quality until the file fits and splices in
 * the segment built by exifSegment.
 */
#include "tests/support/Pictures.h"

#include <png.h>

#include <algorithm>
#include <cstdint>

#include "platform/image/JpegEncoder.h"

namespace vd::test {
namespace {

// An EXIF APP1 segment, little-endian TIFF, whose only entry is the orientation.
ByteArray exifSegment(int orientation) {
    // Only the low byte is stored; the high byte of the SHORT value stays 0, which covers
    // orientations 1 to 8.
    const std::uint8_t o = static_cast<std::uint8_t>(orientation);
    // The length 0x0022 = 34 counts its own 2 bytes, 6 for "Exif" and its two zeros, 8 for the
    // TIFF header, 2 for the entry count, 12 for the entry and 4 for the next-IFD offset; adding
    // an entry means changing it.
    return {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,
            'I', 'I', 42, 0, 8, 0, 0, 0,       // TIFF header, IFD0 at 8
            1, 0,                              // one entry
            0x12, 0x01, 3, 0, 1, 0, 0, 0, o, 0, 0, 0,  // orientation, SHORT, count 1
            0, 0, 0, 0};                       // no next IFD
}

// Where stored pixel (x, y) lands when the picture is stood upright (see exifOrientation).
void uprightPlace(int orientation, int w, int h, int x, int y, int& ux, int& uy) {
    // For 5 to 8 the upright picture is h wide and w high. Example: orientation 6 with w = 4, h =
    // 3 sends stored (0, 0) to upright (2, 0), the top right of a picture 3 wide. Values outside 2
    // to 8 leave the pixel where it is.
    switch (orientation) {
        case 2: ux = w - 1 - x; uy = y; return;
        case 3: ux = w - 1 - x; uy = h - 1 - y; return;
        case 4: ux = x; uy = h - 1 - y; return;
        case 5: ux = y; uy = x; return;
        case 6: ux = h - 1 - y; uy = x; return;
        case 7: ux = h - 1 - y; uy = w - 1 - x; return;
        case 8: ux = y; uy = w - 1 - x; return;
        default: ux = x; uy = y; return;
    }
}

}  // namespace

ByteArray pictureOf(std::size_t size, unsigned seed) {
    ByteArray bytes(size);
    unsigned state = seed;
    for (auto& b : bytes) {
        // A linear congruential step; bits 16 to 23 of the state become the byte, so the same seed
        // always gives the same bytes.
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

ByteArray photoJpeg(int width, int height, std::size_t maxBytes, int orientation, unsigned seed) {
    platform::DecodedImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Orientations 5 to 8 swap the sides, so gradients and the red quarter are measured on the
    // upright sides uw x uh.
    const bool swapped = orientation >= 5 && orientation <= 8;
    const int uw = swapped ? height : width;
    const int uh = swapped ? width : height;
    unsigned state = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int ux = 0;
            int uy = 0;
            uprightPlace(orientation, width, height, x, y, ux, uy);
            state = state * 1103515245u + 12345u;
            // Noise from -20 to 20, added to all three channels and then clamped to 0..255.
            const int noise = static_cast<int>((state >> 16) % 41) - 20;
            std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            const bool redQuarter = ux < uw / 2 && uy < uh / 2;
            // Outside the red quarter, red rises from 40 across the upright width, green from 60
            // down the upright height, and blue alternates 90 and 170 in 64-pixel squares.
            const int base[3] = {redQuarter ? 220 : 40 + 150 * ux / uw, redQuarter ? 30 : 60 + 120 * uy / uh,
                                 redQuarter ? 30 : 90 + ((ux / 64 + uy / 64) % 2) * 80};
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::clamp(base[c] + noise, 0, 255));
            p[3] = 255;
        }
    }
    ByteArray jpeg;
    // Tries 98, 96, ... 50 and keeps the first file within maxBytes; when none fits, the loop ends
    // holding the quality 50 file.
    for (int quality = 98; quality >= 50; quality -= 2) {
        jpeg = platform::encodeJpeg(image, quality);
        if (jpeg.size() <= maxBytes) break;
    }
    if (orientation >= 2 && orientation <= 8 && jpeg.size() > 2) {
        const ByteArray exif = exifSegment(orientation);
        // Offset 2 puts the APP1 segment straight after the JPEG's start-of-image marker.
        jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    }
    return jpeg;
}

ByteArray screenshotPng(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            // Dark rows every 24 pixels and 8-pixel-wide dark columns every 296 pixels; blue-grey
            // panels on the 300 x 200 blocks whose column and row block numbers add up to a
            // multiple of 3.
            const bool line = y % 24 == 0 || (x / 8) % 37 == 0;
            const bool panel = (x / 300 + y / 200) % 3 == 0;
            p[0] = line ? 20 : panel ? 230 : 250;
            p[1] = line ? 20 : panel ? 236 : 250;
            p[2] = line ? 20 : panel ? 245 : 250;
            p[3] = x < 64 && y < 64 ? 0 : 255;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call, with no buffer, only reports the size needed; the second writes into a
    // buffer of that size and may lower `size`, hence the resize. Either call failing gives an
    // empty array.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) == 0) return {};
    ByteArray png(size);
    if (png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr) == 0) return {};
    png.resize(size);
    return png;
}

}  // namespace vd::test
