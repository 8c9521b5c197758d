#include "platform/image/JpegErrorManager.h"

namespace vd::platform {

namespace {

[[noreturn]] void jumpBack(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(manager->jumpBuffer, 1);
}

// Warnings about corrupt data are not printed; the caller sees the result.
void silence(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* returningErrors(JpegErrorManager& manager) {
    jpeg_error_mgr* base = jpeg_std_error(&manager.base);
    manager.base.error_exit = jumpBack;
    manager.base.output_message = silence;
    return base;
}

}  // namespace vd::platform
