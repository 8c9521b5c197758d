#pragma once

#include <optional>

#include "common/Text.h"

namespace vd::platform {

// A URL reference (a Location value, say) read against the absolute URL it came with, as libcurl
// reads one: blanks and other unsafe bytes percent-encoded, the path kept as given. None when
// either cannot be parsed.
std::optional<Text> resolveUrlReference(const Text& base, const Text& reference);

// "scheme://host:port" of an absolute URL, lower-cased, the scheme's default port written out;
// empty when the URL cannot be parsed.
Text urlOrigin(const Text& url);

}  // namespace vd::platform
