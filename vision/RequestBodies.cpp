/*
 * Builds the two request bodies straight from the pictures' bytes. The face-match body splices two
 * Base64 texts into a fixed JSON template cut at its placeholders. The recognition body writes the
 * Base64 text as a form value with three characters escaped. Both encode through
 * forEachBase64Slice, and recognitionValueLength runs the same escaping only to count, so its
 * length matches the body after its prefix.
 */
#include "vision/RequestBodies.h"

#include <algorithm>

#include "vision/Encoding.h"

namespace vd {
namespace {

constexpr std::string_view kTemplate =
    "[\r\n"
    "    {\r\n"
    "        \"image\": \"图片1\",\r\n"
    "        \"image_type\": \"BASE64\",\r\n"
    "        \"face_type\": \"LIVE\",\r\n"
    "        \"quality_control\": \"LOW\",\r\n"
    "        \"liveness_control\": \"NONE\"\r\n"
    "    },\r\n"
    "    {\r\n"
    "        \"image\": \"图片2\",\r\n"
    "        \"image_type\": \"BASE64\",\r\n"
    "        \"face_type\": \"LIVE\",\r\n"
    "        \"quality_control\": \"LOW\",\r\n"
    "        \"liveness_control\": \"NONE\"\r\n"
    "    }\r\n"
    "]";
constexpr std::string_view kFirstPlaceholder = "图片1";
constexpr std::string_view kSecondPlaceholder = "图片2";

// The template's only non-ASCII bytes are the placeholders, so a plain search finds them.
constexpr std::size_t kFirstAt = kTemplate.find(kFirstPlaceholder);
// Computed at compile time; the static_assert stops the build if the template loses a placeholder
// or swaps their order, which the three cut pieces below depend on.
constexpr std::size_t kSecondAt = kTemplate.find(kSecondPlaceholder);
static_assert(kFirstAt != std::string_view::npos && kSecondAt != std::string_view::npos && kFirstAt < kSecondAt);
constexpr std::string_view kBeforeFirst = kTemplate.substr(0, kFirstAt);
constexpr std::string_view kBetween =
    kTemplate.substr(kFirstAt + kFirstPlaceholder.size(), kSecondAt - kFirstAt - kFirstPlaceholder.size());
constexpr std::string_view kAfterSecond = kTemplate.substr(kSecondAt + kSecondPlaceholder.size());

// Pictures are encoded a slice at a time; a slice is a multiple of 3 bytes, so the slices' texts
// joined are the Base64 text of the whole picture, and no whole copy of it is ever made.
constexpr std::size_t kSliceBytes = 3 * 16384;

template <class Sink>
void forEachBase64Slice(const ByteArray& bytes, Sink sink) {
    // A picture of one slice or less is encoded in one call, with no copy.
    if (bytes.size() <= kSliceBytes) {
        sink(base64Encode(bytes));
        return;
    }
    ByteArray slice;
    slice.reserve(kSliceBytes);
    // Every slice but the last is a full multiple of 3, so only the last can carry '=' padding;
    // the one slice buffer is reused.
    for (std::size_t at = 0; at < bytes.size(); at += kSliceBytes) {
        const std::size_t n = std::min(kSliceBytes, bytes.size() - at);
        slice.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        sink(base64Encode(slice));
    }
}

}  // namespace

std::string_view faceMatchTemplate() { return kTemplate; }

Text faceMatchBody(const ByteArray& first, const ByteArray& second) {
    Text body;
    // Exact size: the template without its two placeholders plus each picture's Base64 length, so
    // appending never reallocates.
    body.reserve(kTemplate.size() - kFirstPlaceholder.size() - kSecondPlaceholder.size() + base64Length(first.size()) +
                 base64Length(second.size()));
    const auto append = [&body](const Text& piece) { body += piece; };
    body += kBeforeFirst;
    forEachBase64Slice(first, append);
    body += kBetween;
    forEachBase64Slice(second, append);
    body += kAfterSecond;
    return body;
}

namespace {

// These are the only Base64 characters that are not letters or digits, so every other character
// goes into the form unchanged.
constexpr bool escapedInForm(char c) { return c == '+' || c == '/' || c == '='; }

}  // namespace

Text recognitionBody(const ByteArray& picture) {
    static constexpr std::string_view kPrefix = "image=";
    static constexpr char kHex[] = "0123456789ABCDEF";
    Text body;
    // "+" and "/" are 2 of 64 characters each: about 6 % more than the Base64 text.
    body.reserve(kPrefix.size() + base64Length(picture.size()) / 16 * 17 + 16);
    body += kPrefix;
    forEachBase64Slice(picture, [&body](const Text& base64) {
        for (const char c : base64) {
            if (!escapedInForm(c)) {
                body += c;
                continue;
            }
            const auto byte = static_cast<unsigned char>(c);
            body += '%';
            body += kHex[byte >> 4];
            // Each escape writes three characters for one: '+' is byte 0x2B, giving %2B.
            body += kHex[byte & 15];
        }
    });
    return body;
}

std::size_t recognitionValueLength(const ByteArray& picture) {
    std::size_t length = 0;
    forEachBase64Slice(picture, [&length](const Text& base64) {
        // Counts two extra characters per escaped one; a one-byte picture encodes to four
        // characters ending in '==', so its value is at least 8 long.
        length += base64.size() + 2 * static_cast<std::size_t>(std::count_if(base64.begin(), base64.end(), escapedInForm));
    });
    return length;
}

}  // namespace vd
