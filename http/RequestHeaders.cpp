/*
 * Parses blocks of header lines and merges them into the ordered list lines_, following the
 * modifier rules declared with RequestHeaders::add.
 */
#include "http/RequestHeaders.h"

#include <algorithm>

#include "platform/http/AsciiText.h"

namespace vd {

using platform::RequestHeader;
using platform::detail::equalsIgnoringCase;
using platform::detail::isToken;
using platform::detail::trimBlanks;

// all turns false on any refused line, and any turns true on the first non-blank line. A block
// that is empty or blank throughout therefore returns false and changes nothing.
bool RequestHeaders::add(std::string_view lines, std::uint32_t modifiers) {
    bool all = true;
    bool any = false;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        std::string_view line = lines.substr(0, end);
        // A last line without LF is still handled, and lines may end in LF or in CR LF.
        lines = end == std::string_view::npos ? std::string_view{} : lines.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        any = true;
        const std::size_t colon = line.find(':');
        // A line with no colon or a non-token name, such as "Bad Name: x", fails the call, but the
        // lines after it are still processed.
        const std::string_view name = trimBlanks(line.substr(0, colon));
        if (colon == std::string_view::npos || !isToken(name)) {
            all = false;
            continue;
        }
        // The value keeps its leading blanks; only the coalescing branch trims what it appends.
        const Text value(line.substr(colon + 1));
        const bool emptyValue = trimBlanks(value).empty();
        auto existing =
            std::find_if(lines_.begin(), lines_.end(), [&](const RequestHeader& h) { return equalsIgnoringCase(h.name, name); });
        // Replace is checked first, so it overrides IfNew and coalescing when several bits are
        // given.
        if (modifiers & kAddHeaderReplace) {
            if (existing != lines_.end()) {
                if (emptyValue) {
                    lines_.erase(existing);
                } else {
                    existing->value = value;
                }
            } else if (modifiers & kAddHeaderAdd) {
                if (!emptyValue) lines_.push_back({Text(name), value});
            } else {
                all = false;
            }
        } else if (modifiers & kAddHeaderIfNew) {
            if (existing != lines_.end()) {
                all = false;
            } else {
                lines_.push_back({Text(name), value});
            }
        } else if ((modifiers & (kAddHeaderCoalesceWithComma | kAddHeaderCoalesceWithSemicolon)) && existing != lines_.end()) {
            existing->value += (modifiers & kAddHeaderCoalesceWithComma) ? ", " : "; ";
            existing->value += trimBlanks(value);
        } else {
            lines_.push_back({Text(name), value});
        }
    }
    return all && any;
}

}  // namespace vd
