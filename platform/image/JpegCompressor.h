#pragma once

#include <cstdio>

#include <jpeglib.h>

#include "platform/UniqueHandle.h"
#include "platform/image/JpegErrorManager.h"

namespace vd::platform {

// Owns one libjpeg compression object with a returning error manager (JpegErrorManager):
// created by the encoding function, which arms the jump buffer, and destroyed here. Not movable.
class JpegCompressor {
public:
    JpegCompressor();
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;

    jpeg_compress_struct& get() { return info_; }
    JpegErrorManager& errors() { return errors_; }

private:
    JpegErrorManager errors_{};
    jpeg_compress_struct info_{};
    UniqueHandle<jpeg_compress_struct, jpeg_destroy_compress> created_{&info_};
};

}  // namespace vd::platform
