#pragma once

#include <functional>

#include "common/Text.h"

namespace vd::platform {

// What a screen capture gave: a region as lossless PNG bytes, a cancel by the user, or no way to
// capture through this facility.
struct CapturedPicture {
    enum class Result { Taken, Cancelled, Unavailable };
    Result result = Result::Unavailable;
    ByteArray png;  // only when Taken
};

using CaptureDone = std::function<void(const CapturedPicture&)>;

}  // namespace vd::platform
