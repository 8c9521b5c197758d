#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "common/Text.h"

namespace vd::platform {

// Why an exchange failed.
enum class ExchangeFailure {
    None,     // it was answered in full, or nothing has been sent
    Resolve,  // the host name could not be resolved
    Connect,  // no connection could be made
    Tls,      // the TLS handshake failed
    // The server's certificate was not trusted: it has expired, its issuer is not trusted (also a
    // self-signed one), it names another host, or for another reason.
    CertificateExpired,
    CertificateUnknownIssuer,
    CertificateWrongHost,
    CertificateUntrusted,
    Timeout,  // a step took longer than the request's timeouts allow
    Dropped,  // the connection ended before the response was complete
    Aborted,  // the transfer was abandoned
    Other,
};

// One header line of a request.
struct RequestHeader {
    Text name;   // an HTTP token
    Text value;  // everything after the colon, as given; a blank value sends the name alone
};

// Milliseconds; 0 waits without limit. Resolving and connecting are each bounded as a whole;
// sending and receiving by the time without progress.
struct TransferTimeouts {
    int resolveMs = 0;
    int connectMs = 60000;
    int sendMs = 30000;
    int receiveMs = 30000;
};

// Credentials for a server or a proxy; scheme is a set of kAuthScheme* bits.
struct TransferCredentials {
    int scheme = 0;
    Text user;
    Text password;
};

// Everything one hop sends.
//
// On the wire it carries the request line, Host, User-Agent (unless a header line replaces it),
// the header lines exactly as given, Content-Length when it has a body or is a POST or PUT, and
// the credentials; no other header. Redirects are not followed and no cookie is kept.
struct TransferRequest {
    Text verb = "GET";  // an HTTP token
    Text url;           // absolute http or https URL, as wireUrl gives it
    std::vector<RequestHeader> headers;
    // Must stay valid until start has returned; what has not gone out by then is copied.
    std::span<const std::uint8_t> body;
    Text userAgent;
    TransferTimeouts timeouts;
    Text proxy;  // "host:port" of an HTTP proxy; empty for none (the environment is never read)
    std::optional<TransferCredentials> server;
    // Scheme 0: the proxy's user and password, sent as the proxy asks.
    std::optional<TransferCredentials> proxyLogin;
    std::uint32_t certificateExemptions = 0;  // kSecurityIgnore* bits
    Text trustedCaFile;  // PEM authorities trusted beside the system's store; empty for none
    std::size_t bodyLimit = SIZE_MAX;  // bytes of the response body kept; the transfer ends there
};

// What came back.
struct TransferResult {
    ExchangeFailure failure = ExchangeFailure::None;
    // The final response's status line and headers, every line ended by CR LF, then an empty
    // line (interim responses and answered authentication challenges passed over). Empty when
    // the exchange failed before them.
    Text rawHeaders;
    Text statusCode;  // as on the status line; empty when there is none
    Text statusText;
    // After finish, as much of the body as arrived (all of it when failure is None).
    ByteArray body;
    // The exchange has ended: its failure and body are final.
    bool complete = false;
    std::uint64_t exchange = 0;  // which exchange of the transfer it is

    bool answered() const { return !rawHeaders.empty(); }
};

namespace detail {
struct TransferState;
}

// Makes one HTTP/1.1 exchange at a time over libcurl, one hop, keeping connections open for the
// next one to the same host and port. Not for use from two threads at once, except abandon.
class HttpTransfer {
public:
    HttpTransfer();
    ~HttpTransfer();
    HttpTransfer(HttpTransfer&&) noexcept;
    HttpTransfer& operator=(HttpTransfer&&) noexcept;

    // False when libcurl could not start; every transfer then fails.
    explicit operator bool() const;

    // Sends the request and waits for the final response's headers, or the failure. The body is
    // left with the transfer until finish takes it; the next start gives it up.
    TransferResult start(const TransferRequest& request);
    // Waits for the rest of the body of the exchange that start began and ends it: the result's
    // body and failure become final. A result of an exchange given up ends as dropped.
    void finish(TransferResult& result);
    // The same, handing the body to `sink` piece by piece as it arrives instead of keeping it in
    // the result; false from the sink ends the exchange (the failure is then Other).
    using BodySink = std::function<bool(const std::uint8_t* data, std::size_t length)>;
    void finish(TransferResult& result, const BodySink& sink);
    // start, then finish.
    TransferResult perform(const TransferRequest& request);

    // Ends the transfer under way at once (what had arrived is kept, as with a dropped
    // connection) and makes every later one fail before it starts. The one operation that may be
    // called from another thread, so that a program can end without waiting for a reply.
    void abandon() const;

private:
    std::unique_ptr<detail::TransferState> state_;
};

// The URL as it goes out, in ASCII: past the host, bytes of 0x80 and above (as UTF-8), blanks
// and control characters percent-encoded.
Text wireUrl(const Text& url);

// True when the PEM file holds at least one certificate.
bool holdsCertificates(const Text& pemFile);

// Whether a transfer can exempt exactly these certificate checks (kSecurityIgnore* bits).
bool certificateExemptionsSupported(std::uint32_t flags);
// Whether a transfer can offer these kAuthScheme* bits: one or more of basic, NTLM, digest and
// negotiate, and no other.
bool credentialSchemeSupported(int scheme);

}  // namespace vd::platform
