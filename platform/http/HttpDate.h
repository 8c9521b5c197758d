#pragma once

#include <cstdint>
#include <optional>

#include "common/Text.h"

namespace vd::platform {

// An HTTP date (as in Expires) in seconds since 1970, as libcurl reads one; none when it is no date.
std::optional<std::int64_t> httpDateSeconds(const Text& date);

}  // namespace vd::platform
