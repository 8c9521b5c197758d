/*
 * Points the compression object's error handling at its own error manager, which returns control.
 */
#include "platform/image/JpegCompressor.h"

namespace vd::platform {

JpegCompressor::JpegCompressor() { info_.err = returningErrors(errors_); }

}  // namespace vd::platform
