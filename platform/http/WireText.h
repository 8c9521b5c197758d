#pragma once

#include <string>
#include <string_view>

#include "common/Text.h"

// Texts at the edge to libcurl: GBK to UTF-8 and back, ASCII passed through as it is. Internal
// to the HTTP layer.
namespace vd::platform::detail {

std::string toWire(const Text& gbk);
Text fromWire(std::string_view utf8);

}  // namespace vd::platform::detail
