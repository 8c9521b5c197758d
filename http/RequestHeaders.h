#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/http/HttpTransfer.h"

namespace vd {

// Modifiers of RequestHeaders::add. They keep the values that callers pass through unchanged
// (for example to HttpClient::setHeader).
inline constexpr std::uint32_t kAddHeaderCoalesceWithSemicolon = 0x01000000;
inline constexpr std::uint32_t kAddHeaderIfNew = 0x10000000;
inline constexpr std::uint32_t kAddHeaderAdd = 0x20000000;
inline constexpr std::uint32_t kAddHeaderCoalesceWithComma = 0x40000000;
inline constexpr std::uint32_t kAddHeaderReplace = 0x80000000;

// The header lines a request carries, in order, as the header operations leave them.
class RequestHeaders {
public:
    // Header lines "Name:value" separated by CR LF. Without kAddHeaderReplace, kAddHeaderIfNew
    // or a coalescing modifier a line is added (also beside one of the same name). IfNew refuses
    // a name already present; Replace replaces the first header of the name, or removes it when
    // the value is empty, and fails when there is none unless kAddHeaderAdd is also given (which
    // then adds a line with a value and nothing for an empty one). Names are compared without
    // regard to ASCII case; a name that is not an HTTP token is refused.
    // True when every line was taken.
    bool add(std::string_view lines, std::uint32_t modifiers);

    const std::vector<platform::RequestHeader>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<platform::RequestHeader> lines_;
};

}  // namespace vd
