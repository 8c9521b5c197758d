/*
 * Resolves URL references and builds origins by handing the text to libcurl's URL API. Each GBK
 * input is converted to UTF-8 and parsed into a CURLU handle with the path kept as given, parts
 * are read back, and the result is converted back to GBK. Any parse or read failure ends in
 * nullopt or empty text.
 */
#include "platform/http/UrlReference.h"

#include <string>

#include <curl/curl.h>

#include "platform/UniqueHandle.h"
#include "platform/http/AsciiText.h"
#include "platform/text/CodePage.h"

namespace vd::platform {
namespace {

using UrlHandle = UniqueHandle<CURLU, curl_url_cleanup>;
using CurlText = UniqueHandle<char, curl_free>;

// The string libcurl allocates is copied, then freed by CurlText; a failed or null read gives
// nullopt.
std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned int flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
    const CurlText owned(text);
    return std::string(owned.get());
}

UrlHandle parsed(const std::string& url) {
    UrlHandle handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK) return nullptr;
    return handle;
}

}  // namespace

std::optional<Text> resolveUrlReference(const Text& base, const Text& reference) {
    const UrlHandle url = parsed(gbkToUtf8Bytes(base));
    if (!url) return std::nullopt;
    const std::string value = gbkToUtf8Bytes(reference);
    // Setting a URL on a handle that already holds the base resolves the reference against it;
    // URLENCODE and ALLOW_SPACE percent-encode blanks and unsafe bytes rather than rejecting them.
    if (curl_url_set(url.get(), CURLUPART_URL, value.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE | CURLU_PATH_AS_IS) !=
        CURLUE_OK) {
        return std::nullopt;
    }
    const std::optional<std::string> resolved = part(url.get(), CURLUPART_URL);
    if (!resolved) return std::nullopt;
    return utf8ToGbkBytes(*resolved);
}

Text urlOrigin(const Text& url) {
    const UrlHandle handle = parsed(gbkToUtf8Bytes(url));
    if (!handle) return {};
    const auto scheme = part(handle.get(), CURLUPART_SCHEME);
    const auto host = part(handle.get(), CURLUPART_HOST);
    const auto port = part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return {};
    return utf8ToGbkBytes(detail::lowerAscii(*scheme + "://" + *host + ":" + *port));
}

}  // namespace vd::platform
