/*
 * Reads PNG or JPEG bytes into RGBA pictures, or reads only their format and size, choosing the
 * decoder by the file's leading signature. PNG goes through libpng's png_image interface, which
 * PngImageState frees on every return. JPEG goes through a JpegDecompressor whose error manager
 * longjmps back to the setjmp in decodeJpegInto or readJpegSize, so their callers hold every
 * object that has a destructor. Both paths refuse sizes that acceptableSize rejects, and any
 * failure yields an empty result.
 */
#include <algorithm>
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "platform/image/DecodedImage.h"
#include "platform/image/JpegObject.h"
#include "platform/UniqueHandle.h"

namespace vd::platform {

namespace {

// Releases what libpng allocated for an image, not the png_image itself.
using PngImageState = UniqueHandle<png_image, png_image_free>;

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};

template <std::size_t N>
bool startsWith(const ByteArray& bytes, const std::uint8_t (&signature)[N]) {
    // Shorter input never matches, so an empty or truncated array counts as no picture instead of
    // being read past its end.
    return bytes.size() >= N && std::memcmp(bytes.data(), signature, N) == 0;
}

bool acceptableSize(std::uint64_t width, std::uint64_t height) {
    // Both sides are at most 65535, so the 64-bit product cannot overflow.
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 &&
           width * height <= static_cast<std::uint64_t>(kMaxDecodedPixels);
}

// Adobe CMYK JPEGs store inverted ink values.
void cmykRowToRgba(const std::uint8_t* cmyk, std::uint8_t* rgba, unsigned width) {
    // Each colour channel is the stored value scaled by the stored K: C 200 with K 255 gives 200,
    // and any channel with K 0 gives 0.
    for (unsigned i = 0; i < width; ++i) {
        const unsigned k = cmyk[4 * i + 3];
        for (unsigned c = 0; c < 3; ++c) rgba[4 * i + c] = static_cast<std::uint8_t>(cmyk[4 * i + c] * k / 255U);
        rgba[4 * i + 3] = 255;
    }
}

// Creates the object and reads the header of a picture of acceptable size. May jump back to the
// caller's setjmp; holds nothing with a destructor.
bool readJpegHeader(jpeg_decompress_struct* info, const ByteArray& bytes) {
    jpeg_create_decompress(info);
    jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
    return acceptableSize(info->image_width, info->image_height);
}

// Arms the jump buffer (readJpegSize is the only other function that does). No object with a destructor is created between
// setjmp and the libjpeg calls that may jump back; `out` and `row` belong to the caller.
bool decodeJpegInto(JpegDecompressor& jpeg, const ByteArray& bytes, int eighths, DecodedImage& out,
                    std::vector<std::uint8_t>& row) {
    jpeg_decompress_struct* info = &jpeg.get();
    if (setjmp(jpeg.errors().jumpBuffer) != 0) return false;
    if (!readJpegHeader(info, bytes)) return false;
    // YCCK is asked for as CMYK so that libjpeg converts it, and the rows are then turned into
    // RGBA through `row`.
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    // libjpeg rounds the scaled size up: eighths 4 turns 200×150 into 100×75, and eighths 3 turns
    // it into 75×57.
    info->scale_num = static_cast<unsigned>(eighths);
    info->scale_denom = 8;
    jpeg_start_decompress(info);
    // Both chosen colour spaces give four components, which matches the four bytes per pixel
    // written below.
    if (info->output_components != 4) return false;

    const unsigned width = info->output_width;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(info->output_height);
    out.rgba.assign(static_cast<std::size_t>(width) * info->output_height * 4, 0);
    if (cmyk) row.resize(static_cast<std::size_t>(width) * 4);
    while (info->output_scanline < info->output_height) {
        // RGBA rows go straight into the result, while CMYK rows go through the scratch row and
        // are converted into place.
        std::uint8_t* target = out.rgba.data() + static_cast<std::size_t>(info->output_scanline) * width * 4;
        JSAMPROW line = cmyk ? row.data() : target;
        // A short read ends decoding, and the caller then returns an empty image.
        if (jpeg_read_scanlines(info, &line, 1) != 1) return false;
        if (cmyk) cmykRowToRgba(row.data(), target, width);
    }
    jpeg_finish_decompress(info);
    return true;
}

// Arms its own jump buffer, like decodeJpegInto; nothing with a destructor lives in between.
bool readJpegSize(JpegDecompressor& jpeg, const ByteArray& bytes, int& width, int& height) {
    jpeg_decompress_struct* info = &jpeg.get();
    if (setjmp(jpeg.errors().jumpBuffer) != 0) return false;
    if (!readJpegHeader(info, bytes)) return false;
    // The size from the header, neither scaled nor turned by any EXIF orientation.
    width = static_cast<int>(info->image_width);
    height = static_cast<int>(info->image_height);
    return true;
}

}  // namespace

DecodedImage decodePng(const ByteArray& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Declared before the read begins, so libpng's allocations are freed on every return below.
    const PngImageState state(&image);
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return {};
    if (!acceptableSize(image.width, image.height)) return {};
    // Asking for RGBA makes libpng convert palette, grey and 16-bit pictures to eight bits per
    // channel.
    image.format = PNG_FORMAT_RGBA;
    DecodedImage decoded;
    // A row stride of 0 below means rows packed at this width, which matches PNG_IMAGE_SIZE.
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr) == 0) return {};
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    return decoded;
}

DecodedImage decodeJpeg(const ByteArray& bytes) { return decodeJpegScaled(bytes, 8); }

DecodedImage decodeJpegScaled(const ByteArray& bytes, int eighths) {
    if (bytes.empty() || eighths < 1 || eighths > 8) return {};
    // Created outside decodeJpegInto's setjmp frame, as are `decoded` and `row`, so a longjmp
    // skips no destructor.
    JpegDecompressor jpeg;
    DecodedImage decoded;
    std::vector<std::uint8_t> row;
    if (!decodeJpegInto(jpeg, bytes, eighths, decoded, row)) return {};
    return decoded;
}

PictureHeader readPictureHeader(const ByteArray& bytes) {
    if (startsWith(bytes, kPngSignature)) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        const PngImageState state(&image);
        if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return {};
        if (!acceptableSize(image.width, image.height)) return {};
        return {PictureFormat::png, static_cast<int>(image.width), static_cast<int>(image.height)};
    }
    if (startsWith(bytes, kJpegSignature)) {
        JpegDecompressor jpeg;
        int width = 0;
        int height = 0;
        if (!readJpegSize(jpeg, bytes, width, height)) return {};
        return {PictureFormat::jpeg, width, height};
    }
    return {};
}

// The signature alone chooses the decoder; any other bytes, an empty array included, give an empty
// image.
DecodedImage decodePicture(const ByteArray& bytes) {
    if (startsWith(bytes, kPngSignature)) return decodePng(bytes);
    if (startsWith(bytes, kJpegSignature)) return decodeJpeg(bytes);
    return {};
}

}  // namespace vd::platform
