#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/Text.h"
#include "http/CookieStore.h"
#include "http/RequestHeaders.h"
#include "platform/system/HeapBlock.h"
#include "platform/http/HttpTransfer.h"

namespace vd {

class CookieJar;

// Why an exchange got no full reply, as the HTTP stack tells it.
using TransferCause = platform::ExchangeFailure;

// The host and port requests go to.
struct HttpTarget {
    Text host;
    int port = 0;
};

// The request object over the HTTP stack: a session (the transfer with its connection cache),
// the target of the last request, the current request and the last response. It adds a scheme to bare URLs, a block of default
// request headers, three ways of keeping cookies (the session's, the object's jar, the shared
// store), redirects (followed by the rules of the cookie
// mode), and a response body read once into one reusable buffer.
//
// One exchange: open, then header and option operations, then send or sendBytes, then the
// response operations. Every call is synchronous; nothing throws. Not for use from two threads
// at once.
class HttpClient {
public:
    // A new object: session opened with the default user agent, a 10240-byte buffer, defaults.
    HttpClient();
    // A copy opens a session of its own and shares no handle or buffer with the original.
    HttpClient(const HttpClient& other);
    HttpClient& operator=(const HttpClient&) = delete;

    ~HttpClient();
    std::unique_ptr<HttpClient> copy() const;
    void openSession(const std::optional<Text>& userAgent = std::nullopt);
    void closeSession();
    void applyDefaults();
    void jarResponseCookies(std::optional<bool> skipEmptyCookies = std::nullopt);
    void storeResponseCookies(std::optional<bool> skipEmptyCookies = std::nullopt);
    bool storeCookies(const Text& cookies);
    bool attachJarCookies();
    bool attachStoredCookies();
    bool addDefaultHeaders(bool hasBody);
    void prepareRequest();
    bool readResponseHeaders(std::optional<bool> skipEmptyCookies = std::nullopt);
    void followRedirect(std::optional<bool> skipEmptyCookies = std::nullopt);
    // With a handle given, the object takes it over (the one it held before is closed).
    // The result is the field's handle, nullptr when there is none: a request without a URL and
    // a target without a host count as none.
    platform::HttpTransfer* sessionHandle(std::optional<platform::HttpTransfer> handle = std::nullopt);
    HttpTarget* connectionHandle(std::optional<HttpTarget> handle = std::nullopt);
    platform::TransferRequest* requestHandle(std::optional<platform::TransferRequest> handle = std::nullopt);
    void setAutoDefaultHeaders(std::optional<bool> on = std::nullopt);
    void setCookieMode(std::optional<int> mode = std::nullopt);
    void resetSession(const std::optional<Text>& userAgent = std::nullopt);
    bool open(const std::optional<Text>& method, const Text& url);
    bool sendBytes(std::span<const std::uint8_t> body = {}, std::optional<bool> skipEmptyCookies = std::nullopt);
    // The body text's own bytes, unconverted.
    bool send(std::string_view body = {}, std::optional<bool> skipEmptyCookies = std::nullopt);
    ByteArray responseBytes();
    Text responseRawText();
    // The body decoded from UTF-8; the empty text when the exchange failed.
    Text responseText();
    // Why the last exchange failed (read after the response operations: a body cut short counts);
    // None when it was answered in full or nothing has been sent.
    TransferCause failureCause() const;
    int statusCode();
    Text statusText();
    Text responseHeaders();
    Text responseHeader(const Text& name);
    Text responseCookies();
    Text responseCookie(const Text& name);
    Text redirectLocation(std::optional<bool> resolve = std::nullopt);
    // Of the session, for its later exchanges.
    const platform::TransferTimeouts& timeouts() const { return timeouts_; }
    bool setTimeouts(std::optional<int> resolveMs = std::nullopt, std::optional<int> connectMs = std::nullopt,
                             std::optional<int> sendMs = std::nullopt, std::optional<int> receiveMs = std::nullopt);
    bool setProxy(const std::optional<Text>& server = std::nullopt, const std::optional<Text>& user = std::nullopt,
                          const std::optional<Text>& password = std::nullopt);
    bool setCredentials(const Text& user, const Text& password, std::optional<int> target = std::nullopt,
                                std::optional<int> scheme = std::nullopt);
    bool setOption(std::optional<int> target, int option, std::int32_t value, int size);
    void setFollowRedirects(std::optional<int> on = std::nullopt);
    bool setHeader(const Text& name, const Text& value, std::optional<std::uint32_t> modifiers = std::nullopt);
    bool removeHeader(const Text& name);
    bool setCookieHeader(const Text& cookies);
    bool setUserAgent(const std::optional<Text>& value = std::nullopt);
    bool setReferer(const std::optional<Text>& value = std::nullopt);
    bool setAccept(const std::optional<Text>& value = std::nullopt);
    bool setAcceptLanguage(const std::optional<Text>& value = std::nullopt);
    bool setContentType(const std::optional<Text>& value = std::nullopt);
    bool setAjaxHeader();
    bool setForwardedFor(const Text& address);
    Text cookieJarText(const std::optional<Text>& cookies = std::nullopt);
    Text jarCookie(const Text& name, std::optional<bool> withName = std::nullopt);
    bool mergeIntoJar(const Text& cookies);
    bool removeFromJar(const Text& names);

    // The next request, and only that one, goes out exempted from the four certificate checks
    // of the security flags (authority, key usage, name, dates); the certificate's signatures
    // are still verified. Certificates are otherwise verified in full on every request.
    void ignoreCertErrorsOnce();
    // Certificate authorities of a PEM file trusted beside the system's trust store, for this
    // session and the sessions it opens later. False when there is no session or the file
    // holds no certificate (no extra authority is then trusted).
    bool setTrustedCaFile(const Text& path);

    // The one operation that may be called from another thread while an exchange runs: that
    // exchange fails at once (as if the connection dropped), and so does every later one until
    // resetSession. For a program that ends without waiting for a reply.
    void abortTransfer() const;

    // Reading the object's state.
    const Text& currentUrl() const { return currentUrl_; }
    int currentScheme() const { return currentScheme_; }
    // The receive buffer, which keeps its size from one body to the next.
    const HeapBlock& responseBuffer() const { return responseBuffer_; }
    // Bytes of the last body in the buffer; the length the response announced (-1: none, 0: no body).
    std::int32_t receivedLength() const { return receivedLength_; }
    std::int32_t contentLength() const { return contentLength_; }
    bool autoDefaultHeaders() const { return autoDefaultHeaders_; }
    std::int32_t cookieMode() const { return cookieMode_; }
    // The jar as kept: "; " then every "name=value; ".
    const Text& cookieJar() const { return cookieJar_; }
    std::int32_t cookieJarLength() const { return cookieJarLength_; }
    bool redirectsDisabled() const { return redirectsDisabled_; }
    // Redirects followed by the object in a row so far.
    std::int32_t redirectCount() const { return redirectCount_; }
    bool proxyCredentialsPending() const { return proxyCredentialsPending_; }
    bool ignoreCertErrorsPending() const { return ignoreCertErrorsPending_; }
    // The PEM file given to setTrustedCaFile, applied to every session the object opens.
    const Text& trustedCaFile() const { return trustedCaFile_; }

private:
    void initialise();
    // One hop (the current request aimed there): with the session's settings and, in cookie
    // mode 0, the session's cookies; the response's cookies mode 0 keeps. False when no
    // response came.
    bool exchange(platform::TransferRequest hop);
    // The current request with its header lines as the operations left them, and this body.
    platform::TransferRequest currentRequest(std::span<const std::uint8_t> body) const;
    // "scheme://host:port" of the current target.
    Text targetOrigin() const;
    bool applyTimeouts(const platform::TransferTimeouts& t);
    // Proxy credentials given with the proxy; credentials of setCredentials go before them.
    void setProxyLogin(const Text& user, const Text& password);
    void keepSessionCookies();
    // The one redirect loop, for every cookie mode; false when the chain failed.
    bool followChain(std::span<const std::uint8_t> body, bool skipEmptyCookies);
    // Takes the body from the stack into responseBuffer once; false when there is none to take.
    bool readBody();
    Text readHeaderQuery(bool statusCodeWanted);
    void keepJar(const CookieJar& jar);
    // Header lines for the current request; false without one.
    bool addHeaderLines(std::string_view lines, std::uint32_t modifiers) { return request_ && headers_.add(lines, modifiers); }

    std::optional<platform::HttpTransfer> session_;
    Text userAgent_;  // of the session
    platform::TransferTimeouts timeouts_;
    Text proxy_;
    HttpTarget target_;       // of the last request opened; a copy keeps it
    bool connected_ = false;  // the object holds the target as its connection handle
    std::optional<platform::TransferRequest> request_;
    RequestHeaders headers_;  // of request_
    platform::TransferResult result_;  // of the last hop; its body until readBody takes it
    Text currentUrl_;
    std::int32_t currentScheme_ = 0;
    bool isPost_ = false;
    HeapBlock responseBuffer_;
    std::int32_t receivedLength_ = 0;
    std::int32_t contentLength_ = 0;
    Text rawHeaders_;
    bool autoDefaultHeaders_ = false;
    std::int32_t cookieMode_ = 0;
    Text cookieJar_;
    std::int32_t cookieJarLength_ = 0;
    bool redirectsDisabled_ = false;
    bool requestRedirectsDisabled_ = false;  // by setOption, for the current request only
    // The current request neither sends nor keeps the session's cookies (cookie mode 0).
    bool requestCookiesDisabled_ = false;
    CookieStore sessionCookies_{CookieStore::Order::NewerFirst};  // of cookie mode 0, one per session
    TransferCause chainFailure_ = TransferCause::None;  // a chain of redirects that went on too long
    std::int32_t redirectCount_ = 0;
    bool proxyCredentialsPending_ = false;
    Text pendingProxyUser_;
    Text pendingProxyPassword_;
    bool ignoreCertErrorsPending_ = false;
    Text trustedCaFile_;
};

}  // namespace vd
