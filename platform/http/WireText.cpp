/*
 * Converts GBK text to UTF-8 for libcurl and back, skipping the conversion when every byte is
 * below 0x80, since ASCII reads the same in both.
 */
#include "platform/http/WireText.h"

#include <algorithm>

#include "platform/text/CodePage.h"

namespace vd::platform::detail {
namespace {

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string toWire(const Text& gbk) { return isAscii(gbk) ? gbk : gbkToUtf8Bytes(gbk); }

Text fromWire(std::string_view utf8) { return isAscii(utf8) ? Text(utf8) : utf8ToGbkBytes(utf8); }

}  // namespace vd::platform::detail
