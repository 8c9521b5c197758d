#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace vd::platform {

// libjpeg's error manager with a jump buffer: a fatal error jumps back to the setjmp of the
// function that armed `jumpBuffer` instead of exiting, and warnings are not printed.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jumpBuffer;
};

// Fills `manager` and returns what libjpeg's `err` field takes.
jpeg_error_mgr* returningErrors(JpegErrorManager& manager);

}  // namespace vd::platform
