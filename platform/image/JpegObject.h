#pragma once

#include "platform/UniqueHandle.h"
#include "platform/image/JpegErrorManager.h"

namespace vd::platform {

// Owns one libjpeg compression or decompression object with an error manager that returns
// control: a fatal error jumps to the buffer that the coding function armed, instead of exiting.
// The object is created by that function (jpeg_create_* can fail too) and destroyed here; libjpeg
// frees only what it allocated, so that is safe also when creation never ran or failed.
// Not movable: libjpeg keeps a pointer to the error manager inside the object.
template <class Info, auto Destroy>
class JpegObject {
public:
    JpegObject() { info_.err = returningErrors(errors_); }
    JpegObject(const JpegObject&) = delete;
    JpegObject& operator=(const JpegObject&) = delete;

    Info& get() { return info_; }
    JpegErrorManager& errors() { return errors_; }

private:
    JpegErrorManager errors_{};
    Info info_{};
    // Releases libjpeg's memory of info_, not info_ itself; declared last, so released first.
    UniqueHandle<Info, Destroy> created_{&info_};
};

using JpegDecompressor = JpegObject<jpeg_decompress_struct, jpeg_destroy_decompress>;
using JpegCompressor = JpegObject<jpeg_compress_struct, jpeg_destroy_compress>;

}  // namespace vd::platform
