#include "platform/image/JpegEncoder.h"

#include <cstdlib>

#include "platform/image/JpegObject.h"

namespace vd::platform {

namespace {

// What libjpeg's memory destination allocated (with malloc); it may move the buffer while it grows.
struct Destination {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// The only function that arms the jump buffer; nothing with a destructor lives between setjmp and
// the calls that may jump back. `out` belongs to the caller, so its buffer is freed after a jump too.
bool encodeInto(JpegCompressor& jpeg, const DecodedImage& image, int quality, Destination& out) {
    jpeg_compress_struct* info = &jpeg.get();
    if (setjmp(jpeg.errors().jumpBuffer) != 0) return false;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, &out.buffer, &out.size);
    info->image_width = static_cast<JDIMENSION>(image.width);
    info->image_height = static_cast<JDIMENSION>(image.height);
    info->input_components = 4;
    info->in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    while (info->next_scanline < info->image_height) {
        // libjpeg's row type is not const; it only reads the rows it is given.
        auto* row = const_cast<JSAMPLE*>(image.rgba.data() + info->next_scanline * stride);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

}  // namespace

ByteArray encodeJpeg(const DecodedImage& image, int quality) {
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) return {};
    if (quality < 1 || quality > 100) return {};
    Destination out;
    bool ok = false;
    {
        JpegCompressor jpeg;
        ok = encodeInto(jpeg, image, quality, out);
    }
    const UniqueHandle<unsigned char, std::free> owned(out.buffer);
    if (!ok || out.buffer == nullptr) return {};
    return ByteArray(out.buffer, out.buffer + out.size);
}

}  // namespace vd::platform
