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

constexpr std::uint32_t kIgnoreCertErrorFlags = p::kSecurityIgnoreUnknownCa | p::kSecurityIgnoreCertWrongUsage |
                                                p::kSecurityIgnoreCertCnInvalid | p::kSecurityIgnoreCertDateInvalid;

}  // namespace

HttpClient::HttpClient() { initialise(); }

HttpClient::HttpClient(const HttpClient& other)
    : connectedHost_(other.connectedHost_),
      connectedPort_(other.connectedPort_),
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
    openSession(other.session_ ? std::optional<Text>(other.session_.userAgent()) : std::nullopt);
}

void HttpClient::initialise() {
    openSession(std::nullopt);
    applyDefaults();
}

HttpClient::~HttpClient() { closeSession(); }

std::unique_ptr<HttpClient> HttpClient::copy() const { return std::make_unique<HttpClient>(*this); }

void HttpClient::openSession(const std::optional<Text>& userAgent) {
    session_ = p::HttpSession::open(userAgent ? *userAgent : Text(kDefaultUserAgent));
    sessionCookies_.clear();
    if (session_ && !trustedCaFile_.empty() && !session_.setTrustedCaFile(trustedCaFile_)) trustedCaFile_.clear();
    responseBuffer_ = HeapBlock(kInitialCapacity);
}

void HttpClient::closeSession() {
    request_.close();
    headers_.clear();
    connection_.close();
    session_.close();
    responseBuffer_.release();
    receivedLength_ = 0;
    contentLength_ = 0;
    connectedPort_ = 0;
    redirectsDisabled_ = false;
    proxyCredentialsPending_ = false;
    rawHeaders_.clear();
    pendingProxyUser_.clear();
    pendingProxyPassword_.clear();
    connectedHost_.clear();
    currentUrl_.clear();
}

void HttpClient::applyDefaults() {
    autoDefaultHeaders_ = true;
    cookieMode_ = static_cast<std::int32_t>(CookieMode::Session);
    // Certificates are checked from the first request on; ignoreCertErrorsOnce asks otherwise.
    ignoreCertErrorsPending_ = false;
    keepJar(CookieJar());
}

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

    receivedLength_ = 0;
    contentLength_ = 0;
    rawHeaders_.clear();
    request_.close();
    headers_.clear();
    requestRedirectsDisabled_ = false;
    requestCookiesDisabled_ = false;
    chainFailure_ = TransferCause::None;

    if (!connection_ || cracked->host != connectedHost_ || cracked->port != connectedPort_) {
        connection_.close();
        connection_ = p::HttpConnection::connect(session_, cracked->host, cracked->port);
        if (!connection_) return false;
        connectedHost_ = cracked->host;
        connectedPort_ = cracked->port;
    }

    Text verb = "GET";
    isPost_ = false;
    if (method && !method->empty()) {
        verb = toUpperCase(*method);
        isPost_ = verb == "POST";
    }
    const Text objectName = cracked->path.empty() ? Text("/") : cracked->path + cracked->extra;
    currentScheme_ = cracked->scheme;
    request_ = p::HttpRequest::open(connection_, verb, objectName, cracked->scheme == p::kSchemeHttps);
    return static_cast<bool>(request_);
}

bool HttpClient::sendBytes(std::span<const std::uint8_t> body, std::optional<bool> skipEmptyCookies) {
    if (!request_) return false;
    prepareRequest();
    const std::size_t n = body.size();
    if (autoDefaultHeaders_) addDefaultHeaders(n > 0);
    if (!exchange(headers_.lines(), body)) return false;
    const bool skip = skipEmptyCookies.value_or(false);
    readResponseHeaders(skip);
    return followChain(body, skip);
}

bool HttpClient::exchange(std::vector<p::RequestHeader> lines, std::span<const std::uint8_t> body) {
    const bool sessionCookies = cookieModeOf(*this) == CookieMode::Session && !requestCookiesDisabled_;
    if (sessionCookies) {
        // Before the request's own lines, where the session's cookies have always gone out.
        const Text cookies = sessionCookies_.cookiesFor(request_.url());
        if (!cookies.empty()) lines.insert(lines.begin(), p::RequestHeader{"Cookie", " " + cookies});
    }
    if (!request_.setHeaders(std::move(lines)) || !request_.send(body.data(), body.size()) || !request_.receiveResponse()) {
        return false;
    }
    if (sessionCookies) keepSessionCookies();
    return true;
}

bool HttpClient::send(std::string_view body, std::optional<bool> skipEmptyCookies) {
    return sendBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()),
                     skipEmptyCookies);
}

void HttpClient::prepareRequest() {
    if (proxyCredentialsPending_) {
        request_.setProxyCredentials(pendingProxyUser_, pendingProxyPassword_);
        proxyCredentialsPending_ = false;
        pendingProxyUser_.clear();
        pendingProxyPassword_.clear();
    }
    const CookieMode mode = cookieModeOf(*this);
    if (ignoreCertErrorsPending_) {
        request_.setCertificateExemptions(kIgnoreCertErrorFlags);
        ignoreCertErrorsPending_ = false;
    }
    if (mode != CookieMode::Session) {
        if (mode == CookieMode::Jar) attachJarCookies();
        if (mode == CookieMode::SharedStore) attachStoredCookies();
    }
}

bool HttpClient::addDefaultHeaders(bool hasBody) {
    const std::string_view block = isPost_ || hasBody ? kHeadersWithContentType : kHeadersWithoutContentType;
    return addHeaderLines(block, kAddHeaderIfNew);
}

bool HttpClient::readResponseHeaders(std::optional<bool> skipEmptyCookies) {
    const std::optional<Text> headers = request_.rawHeaders();
    if (!headers || headers->empty()) {
        contentLength_ = -1;
        return false;
    }
    rawHeaders_ = *headers;
    contentLength_ = announcedContentLength(rawHeaders_);
    if (cookieModeOf(*this) == CookieMode::Jar) jarResponseCookies(skipEmptyCookies);
    if (cookieModeOf(*this) == CookieMode::SharedStore) storeResponseCookies(skipEmptyCookies);
    return true;
}

bool HttpClient::readBody() {
    if (!request_ || contentLength_ == 0) return false;
    if (receivedLength_ != 0) return true;
    // A negative length other than -1 is as good as none.
    const bool unknown = contentLength_ < 0;
    const auto announced = static_cast<std::size_t>(unknown ? 0 : contentLength_);
    std::size_t capacity = unknown ? kInitialCapacity : std::min(announced, kLargeStep);
    if (!responseBuffer_.resize(capacity)) return false;
    std::size_t total = 0;
    request_.readBody([&](const std::uint8_t* data, std::size_t available) {
        // receivedLength is 32 bits: a longer body ends there.
        constexpr auto kMost = static_cast<std::size_t>(INT_MAX);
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
            if (!responseBuffer_.resize(grown)) return false;
            capacity = grown;
        }
        std::memcpy(responseBuffer_.data() + total, data, available);
        total += available;
        return true;
    });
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
    Text text = p::utf8ToGbkBytes(body);
    if (const std::size_t zero = text.find('\0'); zero != Text::npos) text.resize(zero);
    return text;
}

TransferCause HttpClient::failureCause() const {
    if (chainFailure_ != TransferCause::None) return chainFailure_;
    return request_ ? request_.failure() : TransferCause::None;
}

bool HttpClient::setHeader(const Text& name, const Text& value, std::optional<std::uint32_t> modifiers) {
    if (!request_ || name.empty()) return false;
    if (cookieModeOf(*this) == CookieMode::Session && toLowerCase(name) == "cookie") requestCookiesDisabled_ = true;
    return addHeaderLines(name + ":" + value, modifiers.value_or(kAddOrReplace));
}

bool HttpClient::setContentType(const std::optional<Text>& value) {
    return setHeader("Content-Type", value.value_or("application/x-www-form-urlencoded"));
}

}  // namespace vd
