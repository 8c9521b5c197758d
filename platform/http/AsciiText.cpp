/*
 * Byte-wise ASCII helpers for protocol text: only 'A' to 'Z' change case and only spaces and tabs
 * count as blanks, so GBK or UTF-8 bytes pass through and compare exactly.
 */
#include "platform/http/AsciiText.h"

#include <cstring>

namespace vd::platform::detail {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Lengths are compared first, so "Host" and "Hosts" differ without entering the loop.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool isToken(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // Controls, space and every byte from 0x7F up are refused here, which also keeps NUL from
        // reaching strchr, where it would match the terminator.
        if (u <= 0x20 || u >= 0x7F) return false;
        if (std::strchr("\"(),/:;<=>?@[\\]{}", c) != nullptr) return false;
    }
    return true;
}

}  // namespace vd::platform::detail
