/*
 * Drives one HTTP exchange over the platform transfer. open normalises the URL and builds the
 * current request. send and sendBytes apply pending options, cookies and default headers, then
 * exchange starts the hop and followChain handles redirects. The session, buffer and options are
 * shared state: closeSession tears them down, then openSession and applyDefaults rebuild them,
 * which is the order resetSession uses. The body stays in result_ until readBody copies it once
 * into responseBuffer_, and every body accessor goes through readBody, so later calls reuse those
 * bytes.
 */
#include "http/HttpClient.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "common/Numbers.h"
#include "common/TextCut.h"
#include "common/TextSearch.h"
#include "common/TextTrimAndCase.h"
#include "http/HttpClientDetail.h"
#include "http/ResponseHeaderValues.h"
#include "http/UrlCracker.h"
#include "platform/http/AsciiText.h"
#include "platform/http/HttpConstants.h"
#include "platform/text/CodePage.h"

// The object's life cycle and the request cycle: open, send, the response body.
namespace vd {
namespace {

namespace p = vd::platform;
using namespace vd::httpclient;

constexpr std::string_view kHeadersWithContentType =
    "Accept:*/*\r\nAccept-Language:zh-cn\r\nCache-Control:no-cache\r\nContent-Type:application/x-www-form-urlencoded";
constexpr std::string_view kHeadersWithoutContentType = "Accept:*/*\r\nAccept-Language:zh-cn\r\nCache-Control:no-cache";

constexpr std::size_t kInitialCapacity = 10240;
constexpr std::size_t kGrowthStep = 10240;
constexpr std::size_t kLargeStep = 1048576;

// prepareRequest applies these four exemptions together, and only when the platform supports this
// whole set.
constexpr std::uint32_t kIgnoreCertErrorFlags = p::kSecurityIgnoreUnknownCa | p::kSecurityIgnoreCertWrongUsage |
                                                p::kSecurityIgnoreCertCnInvalid | p::kSecurityIgnoreCertDateInvalid;

}  // namespace

HttpClient::HttpClient() { initialise(); }

// The session, request, headers and response are not copied. The copy opens its own session with a
// fresh buffer, and reuses the original's user agent only if the original had a session.
HttpClient::HttpClient(const HttpClient& other)
    : target_(other.target_),
      currentUrl_(other.currentUrl_),
      currentScheme_(other.currentScheme_),
      isPost_(other.isPost_),
      receivedLength_(0),  // the copy's buffer holds no body
      contentLength_(other.contentLength_),
      rawHeaders_(other.rawHeaders_),
      autoDefaultHeaders_(other.autoDefaultHeaders_),
      cookieMode_(other.cookieMode_),
      cookieJar_(other.cookieJar_),
      cookieJarLength_(other.cookieJarLength_),
      redirectsDisabled_(other.redirectsDisabled_),
      redirectCount_(other.redirectCount_),
      proxyCredentialsPending_(other.proxyCredentialsPending_),
      pendingProxyUser_(other.pendingProxyUser_),
      pendingProxyPassword_(other.pendingProxyPassword_),
      ignoreCertErrorsPending_(other.ignoreCertErrorsPending_),
      trustedCaFile_(other.trustedCaFile_) {
    openSession(other.session_ ? std::optional<Text>(other.userAgent_) : std::nullopt);
}

void HttpClient::initialise() {
    openSession(std::nullopt);
    applyDefaults();
}

HttpClient::~HttpClient() { closeSession(); }

std::unique_ptr<HttpClient> HttpClient::copy() const { return std::make_unique<HttpClient>(*this); }

void HttpClient::openSession(const std::optional<Text>& userAgent) {
    // If the new transfer tests false, the session is dropped, and open then returns false.
    session_.emplace();
    if (!*session_) session_.reset();
    userAgent_ = userAgent ? *userAgent : Text(kDefaultUserAgent);
    timeouts_ = {};
    proxy_.clear();
    sessionCookies_.clear();
    // A kept or copied CA file is dropped if it no longer holds certificates.
    if (!trustedCaFile_.empty() && !p::holdsCertificates(trustedCaFile_)) trustedCaFile_.clear();
    responseBuffer_ = HeapBlock(kInitialCapacity);
}

// Cookie mode, jar, user agent, default-header switch and certificate flag survive this; only
// applyDefaults resets them.
void HttpClient::closeSession() {
    request_.reset();
    result_ = {};
    headers_.clear();
    connected_ = false;
    target_ = {};
    session_.reset();
    responseBuffer_.release();
    receivedLength_ = 0;
    contentLength_ = 0;
    redirectsDisabled_ = false;
    proxyCredentialsPending_ = false;
    rawHeaders_.clear();
    pendingProxyUser_.clear();
    pendingProxyPassword_.clear();
    currentUrl_.clear();
}

void HttpClient::applyDefaults() {
    autoDefaultHeaders_ = true;
    cookieMode_ = static_cast<std::int32_t>(CookieMode::Session);
    // Certificates are checked from the first request on; ignoreCertErrorsOnce asks otherwise.
    ignoreCertErrorsPending_ = false;
    keepJar(CookieJar());
}

// Closing first releases the old session and buffer; applyDefaults runs last to restore cookie
// mode, default headers, certificate flag and an empty jar.
void HttpClient::resetSession(const std::optional<Text>& userAgent) {
    closeSession();
    openSession(userAgent);
    applyDefaults();
}

bool HttpClient::open(const std::optional<Text>& method, const Text& url) {
    if (!session_) return false;
    currentUrl_ = url;
    if (currentUrl_.size() < 8) {
        currentUrl_ = "http://" + currentUrl_;
    } else if (toLowerCase(currentUrl_.substr(0, 8)) != "https://" && toLowerCase(currentUrl_.substr(0, 7)) != "http://") {
        currentUrl_ = "http://" + currentUrl_;
    }
    const std::optional<CrackedUrl> cracked = crackUrl(currentUrl_);
    if (!cracked) return false;

    // Per-request state is cleared only after the URL cracks, so an unparsable URL leaves the
    // previous request and response in place.
    receivedLength_ = 0;
    contentLength_ = 0;
    rawHeaders_.clear();
    request_.reset();
    result_ = {};
    headers_.clear();
    requestRedirectsDisabled_ = false;
    requestCookiesDisabled_ = false;
    chainFailure_ = TransferCause::None;

    if (cracked->host.empty() || cracked->port < 1 || cracked->port > 65535) {
        connected_ = false;
        return false;
    }
    target_ = HttpTarget{cracked->host, cracked->port};
    connected_ = true;

    // The method is upper-cased, so "post" also sets isPost_; an absent or empty method means GET.
    Text verb = "GET";
    isPost_ = false;
    if (method && !method->empty()) {
        verb = toUpperCase(*method);
        isPost_ = verb == "POST";
    }
    const Text objectName = cracked->path.empty() ? Text("/") : cracked->path + cracked->extra;
    currentScheme_ = cracked->scheme;
    // On this failure the new target is kept but there is no request, so send fails until the next
    // successful open.
    if (!p::detail::isToken(verb) || objectName.front() != '/') return false;
    request_.emplace();
    request_->verb = verb;
    request_->url = p::wireUrl(targetOrigin() + objectName);
    return true;
}

Text HttpClient::targetOrigin() const {
    const Text& host = target_.host;
    const bool ipv6 = host.find(':') != Text::npos;
    return (currentScheme_ == p::kSchemeHttps ? "https://" : "http://") + (ipv6 ? "[" + host + "]" : host) + ":" +
           numberToText(target_.port);
}

p::TransferRequest HttpClient::currentRequest(std::span<const std::uint8_t> body) const {
    p::TransferRequest request = *request_;
    request.headers = headers_.lines();
    request.body = body;
    return request;
}

bool HttpClient::sendBytes(std::span<const std::uint8_t> body, std::optional<bool> skipEmptyCookies) {
    if (!request_) return false;
    // Pending options and jar or store cookies go in first; defaults are added only if new, so
    // lines the caller set keep their values.
    prepareRequest();
    const std::size_t n = body.size();
    if (autoDefaultHeaders_) addDefaultHeaders(n > 0);
    if (!exchange(currentRequest(body))) return false;
    const bool skip = skipEmptyCookies.value_or(false);
    // Jar or store cookies from the first response are kept before the redirect chain runs.
    readResponseHeaders(skip);
    return followChain(body, skip);
}

bool HttpClient::exchange(p::TransferRequest hop) {
    // Session cookies are sent only in Session mode, and only when the request has no Cookie line
    // of its own.
    const bool sessionCookies = cookieModeOf(*this) == CookieMode::Session && !requestCookiesDisabled_;
    if (sessionCookies) {
        // Before the request's own lines, where the session's cookies have always gone out.
        const Text cookies = sessionCookies_.cookiesFor(hop.url);
        if (!cookies.empty()) {
            // Sized at once: g++ 12 at -O3 reports a false -Wnull-dereference for an insert.
            std::vector<p::RequestHeader> lines(hop.headers.size() + 1);
            lines.front() = p::RequestHeader{"Cookie", " " + cookies};
            std::move(hop.headers.begin(), hop.headers.end(), lines.begin() + 1);
            hop.headers = std::move(lines);
        }
    }
    // Session-wide settings are applied per hop, so changed timeouts or proxy reach the next hop.
    hop.userAgent = userAgent_;
    hop.timeouts = timeouts_;
    hop.proxy = proxy_;
    hop.trustedCaFile = trustedCaFile_;
    // The request follows its hops: a later send without open goes where the last one went, and
    // as it went (without the server credentials past the request's origin).
    request_->verb = hop.verb;
    request_->url = hop.url;
    request_->server = hop.server;
    // Without a session the hop fails with Other, which failureCause reports.
    if (session_) {
        result_ = session_->start(hop);
    } else {
        result_ = {};
        result_.failure = p::ExchangeFailure::Other;
    }
    if (!result_.answered()) return false;
    // Cookies are kept only from answered hops, keyed to that hop's URL.
    if (sessionCookies) keepSessionCookies();
    return true;
}

bool HttpClient::send(std::string_view body, std::optional<bool> skipEmptyCookies) {
    return sendBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()),
                     skipEmptyCookies);
}

void HttpClient::prepareRequest() {
    // Pending proxy credentials are used at most once: they are cleared even when there is no
    // request.
    if (proxyCredentialsPending_) {
        if (request_) setProxyLogin(pendingProxyUser_, pendingProxyPassword_);
        proxyCredentialsPending_ = false;
        pendingProxyUser_.clear();
        pendingProxyPassword_.clear();
    }
    const CookieMode mode = cookieModeOf(*this);
    // The exemption is one-shot: the flag clears even when the platform lacks support or there is
    // no request.
    if (ignoreCertErrorsPending_) {
        if (request_ && p::certificateExemptionsSupported(kIgnoreCertErrorFlags)) request_->certificateExemptions = kIgnoreCertErrorFlags;
        ignoreCertErrorsPending_ = false;
    }
    if (mode != CookieMode::Session) {
        if (mode == CookieMode::Jar) attachJarCookies();
        if (mode == CookieMode::SharedStore) attachStoredCookies();
    }
}

bool HttpClient::addDefaultHeaders(bool hasBody) {
    // Content-Type is included for a POST or any non-empty body, e.g. a PUT with 12 bytes.
    const std::string_view block = isPost_ || hasBody ? kHeadersWithContentType : kHeadersWithoutContentType;
    return addHeaderLines(block, kAddHeaderIfNew);
}

bool HttpClient::readResponseHeaders(std::optional<bool> skipEmptyCookies) {
    // Without an answer, -1 marks no announced length and no cookies are taken.
    if (!request_ || !result_.answered()) {
        contentLength_ = -1;
        return false;
    }
    rawHeaders_ = result_.rawHeaders;
    contentLength_ = announcedContentLength(rawHeaders_);
    if (cookieModeOf(*this) == CookieMode::Jar) jarResponseCookies(skipEmptyCookies);
    if (cookieModeOf(*this) == CookieMode::SharedStore) storeResponseCookies(skipEmptyCookies);
    return true;
}

bool HttpClient::readBody() {
    // A non-zero receivedLength_ means the body was already taken, so repeated accessors reuse the
    // buffer.
    if (!request_ || contentLength_ == 0) return false;
    if (receivedLength_ != 0) return true;
    // A negative length other than -1 is as good as none.
    const bool unknown = contentLength_ < 0;
    const auto announced = static_cast<std::size_t>(unknown ? 0 : contentLength_);
    // Example with 3,000,000 announced: capacity starts at 1,048,576. At need 1,048,600 more than
    // a large step remains, so capacity grows to 2,097,176. At need 2,097,200 only 902,800 remain,
    // so it grows to exactly 3,000,000. An unknown length starts at 10240 and grows to the need
    // plus 10240.
    std::size_t capacity = unknown ? kInitialCapacity : std::min(announced, kLargeStep);
    if (!responseBuffer_.resize(capacity)) return false;
    std::size_t total = 0;
    const auto take = [&](const std::uint8_t* data, std::size_t available) {
        // receivedLength is 32 bits: a longer body ends there.
        constexpr auto kMost = static_cast<std::size_t>(INT_MAX);
        // Returning false refuses further data, and a chunk straddling the limit is cut to what
        // fits.
        if (total >= kMost) return false;
        available = std::min(available, kMost - total);
        const std::size_t need = total + available;
        if (need > capacity) {
            std::size_t grown;
            if (unknown || need > announced) {
                grown = need + kGrowthStep;
            } else if (announced - need > kLargeStep) {
                grown = need + kLargeStep;
            } else {
                grown = announced;
            }
            // A failed resize refuses the chunk; bytes already taken still count.
            if (!responseBuffer_.resize(grown)) return false;
            capacity = grown;
        }
        std::memcpy(responseBuffer_.data() + total, data, available);
        total += available;
        return true;
    };
    if (session_) session_->finish(result_, take);
    receivedLength_ = static_cast<std::int32_t>(total);
    return true;
}

ByteArray HttpClient::responseBytes() {
    if (!readBody()) return {};
    return ByteArray(responseBuffer_.data(), responseBuffer_.data() + receivedLength_);
}

// The two texts are made from the buffer itself, without a byte array in between.
Text HttpClient::responseRawText() {
    if (!readBody()) return {};
    const auto* bytes = reinterpret_cast<const char*>(responseBuffer_.data());
    return Text(bytes, std::find(bytes, bytes + receivedLength_, '\0'));
}

Text HttpClient::responseText() {
    if (!readBody() || receivedLength_ < 1) return {};
    const std::string_view body(reinterpret_cast<const char*>(responseBuffer_.data()), static_cast<std::size_t>(receivedLength_));
    // The bytes pass through utf8ToGbkBytes, and the result is cut at its first NUL.
    Text text = p::utf8ToGbkBytes(body);
    if (const std::size_t zero = text.find('\0'); zero != Text::npos) text.resize(zero);
    return text;
}

TransferCause HttpClient::failureCause() const {
    // A failed redirect chain outranks the last hop's own result.
    if (chainFailure_ != TransferCause::None) return chainFailure_;
    return request_ ? result_.failure : TransferCause::None;
}

bool HttpClient::setHeader(const Text& name, const Text& value, std::optional<std::uint32_t> modifiers) {
    if (!request_ || name.empty()) return false;
    // In Session mode a caller-set Cookie line turns off the session's cookies, so only one Cookie
    // line goes out.
    if (cookieModeOf(*this) == CookieMode::Session && toLowerCase(name) == "cookie") requestCookiesDisabled_ = true;
    return addHeaderLines(name + ":" + value, modifiers.value_or(kAddOrReplace));
}

bool HttpClient::setContentType(const std::optional<Text>& value) {
    return setHeader("Content-Type", value.value_or("application/x-www-form-urlencoded"));
}

}  // namespace vd
