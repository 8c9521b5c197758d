/*
 * Small UTF-8 and script-text helpers for path parsing: decoding and encoding one code point, the
 * script's space and line-terminator sets, hexadecimal digits and UTF-16 length. On a bad byte
 * readCodePoint still moves on by one, so the loops built on it always progress.
 */
#include "json/Utf8.h"

namespace vd {

bool readCodePoint(std::string_view utf8, std::size_t& pos, char32_t& codePoint) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    // The caller must keep pos below utf8.size().
    const unsigned char lead = byteAt(pos);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return false;
    }
    if (pos + length > utf8.size()) {
        ++pos;
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, values above 10FFFF and surrogates are refused. For example, C0 80 is a
    // two-byte zero, and ED A0 80 decodes to D800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return false;
    }
    codePoint = value;
    pos += length;
    return true;
}

void appendCodePoint(std::string& utf8, char32_t c) {
    if (c < 0x80) {
        utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // 0x1F600 becomes F0 9F 98 80.
        utf8 += static_cast<char>(0xF0 | (c >> 18));
        utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isScriptLineTerminator(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

bool isScriptSpace(char32_t c) {
    // These are the script's white space and line terminators, with the byte order mark included.
    return c == '\t' || c == '\v' || c == '\f' || c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF || isScriptLineTerminator(c);
}

std::string_view trimScriptSpace(std::string_view utf8) {
    std::size_t begin = 0;
    while (begin < utf8.size()) {
        std::size_t next = begin;
        char32_t c = 0;
        if (!readCodePoint(utf8, next, c) || !isScriptSpace(c)) break;
        begin = next;
    }
    std::size_t end = utf8.size();
    while (end > begin) {
        // Step back to the start of the last code point.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
        std::size_t next = start;
        char32_t c = 0;
        if (!readCodePoint(utf8, next, c) || next != end || !isScriptSpace(c)) break;
        end = start;
    }
    return utf8.substr(begin, end - begin);
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readHexDigits(std::string_view text, std::size_t pos, std::size_t count, char32_t& value) {
    // Reads exactly count digits. pos may equal the size, and pos is not advanced; callers move it
    // on success.
    if (pos > text.size() || text.size() - pos < count) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = hexDigitValue(text[pos + i]);
        if (digit < 0) return false;
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return true;
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t c = 0;
        // An invalid byte counts as one unit, since readCodePoint then moves one byte with c still
        // 0. "é😀" is 3 units.
        readCodePoint(utf8, pos, c);
        units += c >= 0x10000 ? 2 : 1;
    }
    return units;
}

}  // namespace vd
