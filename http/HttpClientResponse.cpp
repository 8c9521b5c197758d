#include "http/HttpClient.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/Numbers.h"
#include "common/TextCut.h"
#include "common/TextSearch.h"
#include "common/TextTrimAndCase.h"
#include "http/HeaderBlock.h"
#include "http/HttpClientDetail.h"
#include "http/ResponseHeaderValues.h"
#include "platform/http/HttpConstants.h"
#include "platform/http/UrlReference.h"

// The status, the headers of the last response, and the redirect loop.
namespace vd {
namespace {

namespace p = vd::platform;
using namespace vd::httpclient;

constexpr int kRedirectLimit = 10;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

Text schemeOfOrigin(const Text& origin) { return origin.substr(0, origin.find("://")); }

// Header lines that go to the request's own origin only.
bool originBound(const p::RequestHeader& header) {
    const Text name = toLowerCase(header.name);
    return name == "authorization" || name == "cookie";
}

}  // namespace

Text HttpClient::readHeaderQuery(bool statusCodeWanted) {
    if (!request_ || chainFailure_ != TransferCause::None) return {};
    return statusCodeWanted ? result_.statusCode : result_.statusText;
}

int HttpClient::statusCode() { return std::max(0, leadingInteger(readHeaderQuery(true))); }

Text HttpClient::statusText() { return readHeaderQuery(false); }

Text HttpClient::responseHeaders() { return rawHeaders_; }

Text HttpClient::responseHeader(const Text& name) {
    if (rawHeaders_.empty()) return {};
    const std::optional<std::string_view> value = HeaderBlock(rawHeaders_).value(name);
    // A last line without its line end holds no complete header.
    if (!value || value->data() + value->size() == rawHeaders_.data() + rawHeaders_.size()) return {};
    return trimStart(*value);
}

Text HttpClient::redirectLocation(std::optional<bool> resolve) {
    if (rawHeaders_.empty()) return {};
    Text location = locationHeaderValue(rawHeaders_);
    if (location.empty() || !resolve.value_or(false)) return location;
    if (location.front() == '/') return targetOrigin() + location;
    const Text lower = toLowerCase(location);
    if (startsWith(lower, "http://") || startsWith(lower, "https://")) return location;
    const int lastSlash = findTextReverse(currentUrl_, "/");
    if (lastSlash == -1) return currentUrl_ + "/" + location;
    return leftOfText(currentUrl_, lastSlash) + location;
}

void HttpClient::followRedirect(std::optional<bool> skipEmptyCookies) {
    if (cookieModeOf(*this) != CookieMode::Session) followChain({}, skipEmptyCookies.value_or(false));
}

// Two sets of rules, by the cookie mode.
// Mode 0, the session's: a 3xx response whose Location leads to http or https (never from
// https to http) is followed with the same verb, body and header lines, except that 301 and 302
// turn a POST into a GET and 303 anything but GET and HEAD (the body then dropped); the server
// credentials and the Authorization and Cookie lines go to the request's own origin only. The
// 11th redirect fails the exchange.
// Modes 1 and 2, the object's: any response with a Location is followed by a new GET of
// redirectLocation(true) with the default headers and the mode's cookies; after the 10th hop
// the response is left as it is. A hop that fails ends the chain quietly.
bool HttpClient::followChain(std::span<const std::uint8_t> body, bool skipEmptyCookies) {
    const bool byObject = cookieModeOf(*this) != CookieMode::Session;
    if (redirectsDisabled_ || (!byObject && requestRedirectsDisabled_)) return true;
    // Of the first request, taken when its first redirect is followed.
    Text origin;
    std::vector<p::RequestHeader> lines;
    Text verb;
    std::span<const std::uint8_t> hopBody = body;
    for (int hops = 1;; ++hops) {
        if (byObject) {
            const Text location = redirectLocation(true);
            if (location.empty()) {
                redirectCount_ = 0;
                return true;
            }
            if (++redirectCount_ > kRedirectLimit) {
                redirectCount_ = 0;
                return true;
            }
            if (!open(std::nullopt, location)) return true;
            prepareRequest();
            if (autoDefaultHeaders_) addDefaultHeaders(false);
            if (!exchange(currentRequest({}))) return true;
            readResponseHeaders(skipEmptyCookies);
            continue;
        }
        const int status = statusCode();
        if (status < 300 || status > 399) return true;
        const Text location = locationHeaderValue(rawHeaders_);
        if (location.empty()) return true;
        const std::optional<Text> next = p::resolveUrlReference(request_->url, location);
        if (!next) return true;
        if (hops == 1) {
            origin = p::urlOrigin(request_->url);
            lines = headers_.lines();
            verb = request_->verb;
        }
        const Text from = schemeOfOrigin(p::urlOrigin(request_->url));
        const Text nextOrigin = p::urlOrigin(*next);
        const Text to = schemeOfOrigin(nextOrigin);
        if ((to != "http" && to != "https") || (from == "https" && to == "http")) return true;
        if (hops > kRedirectLimit) chainFailure_ = TransferCause::Other;
        if (((status == 301 || status == 302) && verb == "POST") || (status == 303 && verb != "GET" && verb != "HEAD")) {
            verb = "GET";
            hopBody = {};
        }
        const bool sameOrigin = nextOrigin == origin;
        p::TransferRequest hop = *request_;
        hop.verb = verb;
        hop.url = p::wireUrl(*next);
        hop.headers.clear();
        for (const p::RequestHeader& line : lines) {
            if (sameOrigin || !originBound(line)) hop.headers.push_back(line);
        }
        hop.body = hopBody;
        if (!sameOrigin) hop.server.reset();
        if (chainFailure_ != TransferCause::None || !exchange(std::move(hop))) {
            // As when the first request fails: no response to read.
            rawHeaders_.clear();
            contentLength_ = 0;
            return false;
        }
        readResponseHeaders(skipEmptyCookies);
    }
}

}  // namespace vd
