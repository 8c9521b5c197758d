/*
 * Reads an HTTP date through curl_getdate; its -1 for unreadable text becomes an empty optional.
 */
#include "platform/http/HttpDate.h"

#include <curl/curl.h>

namespace vd::platform {

std::optional<std::int64_t> httpDateSeconds(const Text& date) {
    const time_t seconds = curl_getdate(date.c_str(), nullptr);
    if (seconds == static_cast<time_t>(-1)) return std::nullopt;
    return static_cast<std::int64_t>(seconds);
}

}  // namespace vd::platform
