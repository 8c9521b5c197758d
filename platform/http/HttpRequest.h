#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/Text.h"

namespace vd::platform {

class HttpConnection;

// Why an exchange failed.
enum class ExchangeFailure {
    None,     // no exchange yet, or it has gone well so far
    Resolve,  // the host name could not be resolved
    Connect,  // no connection could be made
    Tls,      // the TLS handshake failed
    // The server's certificate was not trusted: it has expired, its issuer is not trusted (also a
    // self-signed one), it names another host, or for another reason.
    CertificateExpired,
    CertificateUnknownIssuer,
    CertificateWrongHost,
    CertificateUntrusted,
    Timeout,  // a step took longer than the session's timeouts allow
    Dropped,  // the connection ended before the response was complete
    Aborted,  // the session abandoned its transfers
    Other,
};

namespace detail {
struct RequestState;
}

// One header line of a request.
struct RequestHeader {
    Text name;
    Text value;  // everything after the colon, as given
};

// One HTTP/1.1 request on a connection and its response, one hop. Life cycle: open, headers and
// options, send, receiveResponse, then the response's headers, then its body (readBody), which
// is taken from the network only when it is read.
//
// On the wire the request carries the request line, Host, User-Agent (the session's unless a
// header replaces it), the headers added here exactly as given, Content-Length when it has a body
// or is a POST, and the credentials of the stack; no other header.
class HttpRequest {
public:
    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    HttpRequest(HttpRequest&& other) noexcept;
    HttpRequest& operator=(HttpRequest&& other) noexcept;

    // None without a connection, for a verb that is not an HTTP token or an object name that
    // does not start with "/". Bytes of 0x80 and above, blanks and control characters in the
    // object name go out percent-encoded (as UTF-8).
    static HttpRequest open(const HttpConnection& connection, const Text& verb, const Text& objectName,
                            bool secure);
    explicit operator bool() const { return state_ != nullptr; }
    void close();

    // The request's own header lines, in this order, in place of any given before; a line with
    // a blank value goes out as the name alone. False, and none taken, when a name is not an
    // HTTP token.
    bool setHeaders(std::vector<RequestHeader> headers);
    // The same request, options and header lines kept, aimed at another absolute http or https
    // URL with another verb (for the next hop of a redirect); the exchange under way ends. False,
    // and nothing changed, for another URL or a verb that is not a token.
    bool setTarget(const Text& verb, const Text& url);
    // The absolute URL the request is aimed at, as it goes out, and its verb.
    Text url() const;
    Text verb() const;
    // While set, the server credentials of setCredentials stay off the wire.
    void withholdServerCredentials(bool withheld);
    // The kSecurityIgnore* bits, each exempting exactly its own certificate check; a value the
    // stack cannot honour exactly is refused and the exemptions in force stay as they were.
    bool setCertificateExemptions(std::uint32_t flags);
    void setProxyCredentials(const Text& user, const Text& password);
    // Target kAuthTargetServer or kAuthTargetProxy; scheme basic, NTLM, digest or negotiate.
    bool setCredentials(int target, int scheme, const Text& user, const Text& password);

    // Starts the exchange. The body is read from the caller's bytes, which must stay valid until
    // receiveResponse has returned; what of it has not gone out by then is kept by the request.
    bool send(const std::uint8_t* body, std::size_t length);
    // Waits until the response's headers have arrived (interim responses and the challenge of an
    // authentication the stack answers itself are passed over). No redirect is followed: one
    // hop. False when the exchange failed before the headers.
    bool receiveResponse();

    // The final response's status line and headers, every line ended by CR LF, then an empty
    // line. Nothing before receiveResponse has succeeded.
    std::optional<Text> rawHeaders() const;
    std::optional<Text> statusCode() const;
    std::optional<Text> statusText() const;

    // Takes a piece of the body; false refuses it, which ends the reading.
    using BodyReader = std::function<bool(const std::uint8_t* data, std::size_t length)>;
    // Hands the rest of the body to `reader` piece by piece as it arrives, until its end. True
    // when the whole body was taken; false when the exchange failed meanwhile (failure tells
    // why), the reader refused a piece, or there is no response.
    bool readBody(const BodyReader& reader);

    // Why the last exchange failed; None when there is no request.
    ExchangeFailure failure() const;

private:
    std::unique_ptr<detail::RequestState> state_;
};

}  // namespace vd::platform
