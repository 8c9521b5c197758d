#pragma once

#include <cstddef>
#include <string_view>

#include "common/Text.h"

// The request bodies of the vision service, each built in one buffer sized once.
namespace vd {

// The face-match template: 16 lines joined by CR LF, 355 bytes, with the placeholders "图片1" and "图片2".
std::string_view faceMatchTemplate();

// The template with "图片1" replaced by the Base64 text of `first` and "图片2" by that of `second`:
// 345 + 4⌈m/3⌉ + 4⌈n/3⌉ bytes.
Text faceMatchBody(const ByteArray& first, const ByteArray& second);

// "image=" followed by the Base64 text of `picture` as a form value: the three Base64 characters
// that form encoding must escape, "+", "/" and "=", as %2B, %2F and %3D; letters and digits as
// they are. The service decodes it to the same Base64 text as the fully escaped form, a third of
// its size.
Text recognitionBody(const ByteArray& picture);

// Length of that form value (the body without "image=").
std::size_t recognitionValueLength(const ByteArray& picture);

inline constexpr std::size_t base64Length(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

}  // namespace vd
