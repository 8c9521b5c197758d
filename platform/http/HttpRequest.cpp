/*
 * Runs HTTP requests over libcurl. HttpRequest holds a RequestState that joins the caller's
 * settings (RequestOptions), which last across sends, with the per-send Exchange, which
 * startExchange replaces whole. The state borrows an easy handle from the shared SessionState and
 * drives it on the session's multi handle itself. send configures and adds the handle,
 * receiveResponse pumps until the final header block is parsed, and readBody resumes the paused
 * body and pumps until the reader refuses a piece or the transfer ends. A new send, setTarget and
 * destruction settle the running exchange first.
 */
#include "platform/http/HttpRequest.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <openssl/x509_vfy.h>

#include "platform/http/AsciiText.h"
#include "platform/http/CertificateExemptions.h"
#include "platform/http/CurlHandles.h"
#include "platform/http/HttpConnection.h"
#include "platform/http/HttpConstants.h"
#include "platform/http/HttpSessionState.h"
#include "platform/system/MonotonicClock.h"

namespace vd::platform {
namespace detail {
namespace {

// lastActivity and phaseStart are both taken from this clock, so msLeft can subtract them.
long long monotonicMs() { return monotonicMilliseconds(); }

// Percent-encodes control bytes, space, DEL and every non-ASCII byte in uppercase hex; everything
// else, "%" included, passes as is, so escapes already in the text survive. Example: "/a b"
// becomes "/a%20b", and a byte 0xC3 becomes "%C3".
std::string percentEncodeUnsafe(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) {
            out += '%';
            // High nibble first: 0x20 gives '2' then '0'.
            out += kHex[u >> 4];
            out += kHex[u & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

// Why the server's certificate was refused, from the verification result of its chain. libcurl
// checks the name itself after a chain that verified and records a refused name as "unspecified".
ExchangeFailure certificateFailureOf(long verifyResult) {
    switch (verifyResult) {
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return ExchangeFailure::CertificateWrongHost;
    case X509_V_ERR_CERT_HAS_EXPIRED: return ExchangeFailure::CertificateExpired;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED: return ExchangeFailure::CertificateUnknownIssuer;
    // Any other chain error, such as a revoked certificate or a bad signature, counts as
    // untrusted.
    default: return ExchangeFailure::CertificateUntrusted;
    }
}

// Groups libcurl's result into the caller's failure kinds; verifyResult matters only for
// CURLE_PEER_FAILED_VERIFICATION, where onDone fetched it.
ExchangeFailure failureOf(CURLcode code, long verifyResult) {
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION: return certificateFailureOf(verifyResult);
    case CURLE_OK: return ExchangeFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ExchangeFailure::Resolve;
    case CURLE_COULDNT_CONNECT: return ExchangeFailure::Connect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED: return ExchangeFailure::Tls;
    // Also the code pumpUntil records when msLeft reaches zero.
    case CURLE_OPERATION_TIMEDOUT: return ExchangeFailure::Timeout;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return ExchangeFailure::Dropped;
    // pumpUntil records abandoned work with this code.
    case CURLE_ABORTED_BY_CALLBACK: return ExchangeFailure::Aborted;
    // This also covers CURLE_FAILED_INIT from a send whose setup failed and CURLE_OUT_OF_MEMORY
    // from a failing multi perform.
    default: return ExchangeFailure::Other;
    }
}

using Header = RequestHeader;

}  // namespace

// What the caller sets on the request before a send; kept from one exchange to the next.
struct RequestOptions {
    // Wire form, already percent-encoded; setTarget replaces it for the next send.
    std::string requestUrl;  // as opened
    Text requestVerb;
    std::vector<Header> headers;

    // kSecurityIgnore bits, applied in configure.
    std::uint32_t securityFlags = 0;
    // From setProxyCredentials; used only while no proxy scheme was set through setCredentials.
    std::optional<Text> proxyUser;
    std::optional<Text> proxyPassword;
    // 0 until setCredentials accepts a scheme for the server; then a mask of kAuthScheme bits.
    int serverAuthScheme = 0;
    // When true, configure gives libcurl no server credentials even though a scheme is set.
    bool serverCredentialsWithheld = false;
    Text serverUser, serverPassword;
    int proxyAuthScheme = 0;
    Text proxyAuthUser, proxyAuthPassword;
};

// What one exchange holds, from the send to the end of its response. Every exchange starts from
// a new one.
struct Exchange {
    Exchange() = default;
    // The hop's URL and verb start as copies of the options, so each send begins at requestUrl.
    Exchange(std::string url, Text method) : urlUtf8(std::move(url)), verb(std::move(method)) {}

    std::string urlUtf8;  // of the exchange's current hop
    Text verb;
    // Kept with the exchange because libcurl reads this list for the whole transfer.
    CurlHeaderList wireHeaders;
    // True while the easy handle is in the session's multi handle; detach clears it.
    bool added = false;
    // Set when libcurl reports the transfer complete or the pump gives up; result then holds the
    // code.
    bool done = false;
    CURLcode result = CURLE_OK;
    long verifyResult = 0;  // of the server's certificate chain, when it was refused
    // Time of the last callback, from which the send and receive timeouts count.
    long long lastActivity = 0;
    // Set by prereqCallback once the request is about to go out on a ready connection.
    bool connected = false;
    // Until a socket is opened the name is being resolved, then the connection is being made.
    bool socketOpened = false;
    // When the current resolve or connect phase began.
    long long phaseStart = 0;

    // The caller's body until receiveResponse returns, then ownedBody or null.
    const std::uint8_t* body = nullptr;
    std::size_t bodyLength = 0;
    // Bytes handed to libcurl so far; seekCallback can move it back for a resend.
    std::size_t bodyOffset = 0;
    std::vector<std::uint8_t> ownedBody;

    std::string block;  // header lines of the response being received, UTF-8 as on the wire
    // Status of the block being received, 0 until its status line is read; parsing stops once it
    // passes 999.
    int blockStatus = 0;
    // Only one authentication round trip per exchange is left to libcurl.
    bool authRetried = false;
    // Set once the header block the caller sees is complete; finalHeaders and the status fields
    // stay fixed from then.
    bool haveFinal = false;
    Text finalHeaders;
    Text finalStatusCode;
    Text finalStatusText;

    // The body goes to the reader of readBody while it runs; until then (or after the reader has
    // refused a piece) libcurl holds it, paused.
    const HttpRequest::BodyReader* reader = nullptr;
    bool paused = false;
    // Set by settle so onBody takes and drops every remaining piece.
    bool discard = false;
};

// Options and exchange in one heap object whose address is the user pointer of every callback and
// the CURLOPT_PRIVATE value, so it must stay at one address while the handle is in use.
struct RequestState : RequestOptions, Exchange {
    std::shared_ptr<SessionState> session;
    CurlEasyHandle easy;
    // Kept so the blob handed to libcurl without a copy lives as long as the transfer.
    std::shared_ptr<const std::string> caBundle;  // the extra trusted authorities' bundle in use

    // Settles the exchange and returns the easy handle to the session.
    ~RequestState() { finish(); }

    void touch() { lastActivity = monotonicMs(); }
    CURLM* multi() const { return session->multi.get(); }

    // The added flag keeps a handle that is not in the multi from being removed; the easy handle
    // itself stays here.
    void detach() {
        if (added) {
            curl_multi_remove_handle(multi(), easy.get());
            added = false;
        }
    }

    // Assigning a fresh Exchange resets every per-exchange field, wireHeaders and ownedBody
    // included, and leaves the RequestOptions base alone. Detaching first is needed because an
    // added handle may still read the old header list.
    void startExchange() {
        detach();
        static_cast<Exchange&>(*this) = Exchange(requestUrl, requestVerb);
        startResolving();
    }

    // Ends the exchange. A response whose rest is already at hand is completed first, so that its
    // connection goes back to the cache instead of being closed.
    void settle() {
        // Only a running transfer whose final headers have arrived is finished; one perform drives
        // it as far as the data at hand allows while onBody drops every piece.
        if (added && haveFinal && !done) {
            discard = true;
            // A paused transfer would take in nothing more, so it is resumed first.
            if (paused) {
                paused = false;
                curl_easy_pause(easy.get(), CURLPAUSE_CONT);
            }
            int running = 0;
            curl_multi_perform(multi(), &running);
            collectMessages();
        }
        // Whether or not the body was completed, the handle leaves the multi here.
        detach();
    }

    void finish() {
        settle();
        // The handle goes back to the session for later requests.
        if (session) session->giveBackEasy(std::move(easy));
    }

    // Messages may belong to other requests on the shared multi handle; each is routed by its
    // CURLOPT_PRIVATE pointer to its own state, and handles without one are skipped.
    void collectMessages() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi(), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            char* owner = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
            if (owner == nullptr) continue;
            reinterpret_cast<RequestState*>(owner)->onDone(msg->data.result);
        }
    }

    // A transfer that completes while haveFinal is still false gets its headers declared here, as
    // long as some block reached status 200 or more.
    void onDone(CURLcode code) {
        done = true;
        result = code;
        // The chain's verification result is fetched only for a refused certificate, for
        // certificateFailureOf.
        if (code == CURLE_PEER_FAILED_VERIFICATION) curl_easy_getinfo(easy.get(), CURLINFO_SSL_VERIFYRESULT, &verifyResult);
        if (code == CURLE_OK && !haveFinal && blockStatus >= 200) declareFinal();
    }

    // Ends the exchange from this side with a code that failure() maps like one of libcurl's own.
    void fail(CURLcode code) {
        detach();
        done = true;
        result = code;
    }

    // socketOptionCallback moves the state to the connect phase when the first socket opens.
    void startResolving() {
        socketOpened = false;
        phaseStart = monotonicMs();
    }

    // Milliseconds left before the step in progress times out; -1 without limit. Resolving and
    // connecting are bounded as a whole, sending and receiving by the time without progress.
    long long msLeft() const {
        // Example: resolveTimeoutMs 5000, 1200 ms after phaseStart with no socket yet, gives 3800;
        // past 5000 it gives 0, which pumpUntil turns into a timeout.
        int limit = 0;
        long long since = lastActivity;
        if (!connected) {
            limit = socketOpened ? session->connectTimeoutMs : session->resolveTimeoutMs;
            since = phaseStart;
        } else {
            // While body bytes remain unsent the send limit applies, otherwise the receive limit.
            limit = bodyOffset < bodyLength ? session->sendTimeoutMs : session->receiveTimeoutMs;
        }
        // A limit of 0 or less means no limit.
        if (limit <= 0) return -1;
        return std::max(0LL, limit - (monotonicMs() - since));
    }

    template <class Ready>
    bool pumpUntil(Ready ready) {
        // Starting the idle clock here keeps the time spent between calls out of the send and
        // receive timeouts.
        touch();
        for (;;) {
            if (ready()) return true;
            if (done || !added) return false;
            // Checked once per round, before each wait.
            if (session->transferAbandoned()) {
                // What has already arrived is kept, as with a dropped connection.
                int running = 0;
                curl_multi_perform(multi(), &running);
                collectMessages();
                if (ready()) return true;
                // Still not done after that last perform: recorded as aborted, which failure()
                // reports as Aborted.
                if (!done) fail(CURLE_ABORTED_BY_CALLBACK);
                return false;
            }
            int running = 0;
            const CURLMcode code = curl_multi_perform(multi(), &running);
            collectMessages();
            if (ready()) return true;
            if (done) return false;
            // A multi-level error leaves no per-transfer code, so out of memory is recorded.
            if (code != CURLM_OK) {
                fail(CURLE_OUT_OF_MEMORY);
                return false;
            }
            // Each wait lasts at most one second, so abandonment is noticed at least that often
            // even without any timeout.
            int waitMs = 1000;
            if (const long long left = msLeft(); left >= 0) {
                if (left == 0) {
                    fail(CURLE_OPERATION_TIMEDOUT);
                    return false;
                }
                waitMs = static_cast<int>(std::min<long long>(waitMs, left));
            }
            // Waits for socket activity or the time computed above, whichever comes first.
            curl_multi_poll(multi(), nullptr, 0, waitMs, nullptr);
        }
    }

    // Splits the status line of block: "HTTP/1.1 404 Not Found" gives code "404" and text "Not
    // Found". A line without a space leaves both empty, and statusCode and statusText then report
    // none.
    void declareFinal() {
        haveFinal = true;
        finalHeaders = fromWire(block);
        const std::string_view line = std::string_view(finalHeaders).substr(0, finalHeaders.find("\r\n"));
        const std::size_t codeStart = line.find(' ');
        if (codeStart == std::string_view::npos) return;
        const std::string_view afterVersion = line.substr(codeStart + 1);
        const std::size_t codeEnd = afterVersion.find(' ');
        // Without a second space, as in "HTTP/1.1 200", the code is the rest of the line and the
        // text stays empty.
        finalStatusCode = Text(afterVersion.substr(0, codeEnd));
        if (codeEnd != std::string_view::npos) finalStatusText = Text(afterVersion.substr(codeEnd + 1));
    }

    // With a non-Basic scheme configured, a 401 or 407 is taken as answered by libcurl's own
    // retry, so that challenge block is hidden from the caller; a second one in the same exchange
    // is shown.
    bool stackRetriesAuthentication(int status) {
        const bool retry = !authRetried && ((status == 401 && serverAuthScheme != 0 && serverAuthScheme != kAuthSchemeBasic) ||
                                            (status == 407 && proxyAuthScheme != 0 && proxyAuthScheme != kAuthSchemeBasic));
        if (retry) authRetried = true;
        return retry;
    }

    // libcurl passes every header line of the hop, interim 1xx blocks and challenges included. A
    // status line starts a new block and a blank line ends it; the first ended block with status
    // 200 or more that is not a retried challenge becomes final.
    void onHeaderLine(std::string_view line) {
        touch();
        if (startsWithIgnoringCase(line, "HTTP/")) {
            block.clear();
            blockStatus = 0;
            const std::size_t space = line.find(' ');
            if (space != std::string_view::npos) {
                // Reads the digits after the first space: "HTTP/1.1 301 Moved" gives 301; stopping
                // past 999 keeps long digit runs from overflowing.
                for (std::size_t i = space + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
                    blockStatus = blockStatus * 10 + (line[i] - '0');
                    if (blockStatus > 999) break;
                }
            }
        }
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (!line.empty()) {
            block.append(line);
            block.append("\r\n");
            return;
        }
        block.append("\r\n");
        // Later lines still go into block but never change the final headers.
        if (haveFinal) return;
        if (blockStatus < 200) return;  // interim response
        if (stackRetriesAuthentication(blockStatus)) return;
        declareFinal();
    }

    std::size_t onBody(const char* data, std::size_t length) {
        touch();
        // Body data means the headers are over, so a missing final declaration is made from what
        // has arrived.
        if (!haveFinal) declareFinal();
        if (discard) return length;
        // With no reader (between receiveResponse and readBody) or a refused piece, libcurl pauses
        // and keeps that same piece to deliver again on resume.
        if (reader == nullptr || !(*reader)(reinterpret_cast<const std::uint8_t*>(data), length)) {
            paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        return length;
    }

    // Copies up to room bytes from bodyOffset; returning 0 once all is sent tells libcurl the body
    // has ended.
    std::size_t onUpload(char* buffer, std::size_t room) {
        touch();
        const std::size_t n = std::min(room, bodyLength - bodyOffset);
        if (n > 0) std::memcpy(buffer, body + bodyOffset, n);
        bodyOffset += n;
        return n;
    }

    bool configure();
};

namespace {

std::size_t headerCallback(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<RequestState*>(user)->onHeaderLine(std::string_view(data, size * count));
    return size * count;
}

std::size_t writeCallback(char* data, std::size_t size, std::size_t count, void* user) {
    return static_cast<RequestState*>(user)->onBody(data, size * count);
}

std::size_t readCallback(char* buffer, std::size_t size, std::size_t count, void* user) {
    return static_cast<RequestState*>(user)->onUpload(buffer, size * count);
}

// libcurl seeks back when it must resend the body, for instance after an authentication challenge;
// only absolute offsets within the body are accepted.
int seekCallback(void* user, curl_off_t offset, int origin) {
    auto* s = static_cast<RequestState*>(user);
    if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > s->bodyLength) return CURL_SEEKFUNC_FAIL;
    s->bodyOffset = static_cast<std::size_t>(offset);
    return CURL_SEEKFUNC_OK;
}

// From this call on, msLeft switches from the resolve and connect limits to the send and receive
// ones.
int prereqCallback(void* user, char*, char*, int, int) {
    auto* s = static_cast<RequestState*>(user);
    s->connected = true;
    s->touch();
    return CURL_PREREQFUNC_OK;
}

int socketOptionCallback(void* user, curl_socket_t, curlsocktype purpose) {
    auto* s = static_cast<RequestState*>(user);
    // The first connection socket ends the resolve phase; later sockets, such as one for another
    // address, keep the connect phase's start.
    if (purpose == CURLSOCKTYPE_IPCXN && !s->socketOpened) {
        s->socketOpened = true;
        s->phaseStart = monotonicMs();
    }
    return CURL_SOCKOPT_OK;
}

// Passport has no libcurl bit, so a scheme of only kAuthSchemePassport yields 0, which
// setCredentials refuses.
long curlAuthBits(int scheme) {
    long bits = 0;
    if (scheme & kAuthSchemeBasic) bits |= CURLAUTH_BASIC;
    if (scheme & kAuthSchemeNtlm) bits |= CURLAUTH_NTLM;
    if (scheme & kAuthSchemeDigest) bits |= CURLAUTH_DIGEST;
    if (scheme & kAuthSchemeNegotiate) bits |= CURLAUTH_NEGOTIATE;
    return bits;
}

const Header* findHeader(const std::vector<Header>& headers, std::string_view name) {
    for (const Header& h : headers) {
        if (equalsIgnoringCase(h.name, name)) return &h;
    }
    return nullptr;
}

}  // namespace

// Sets every option of the exchange on the easy handle; ok stays true only if every setopt and
// header append succeeded, and a false result makes send fail the exchange.
bool RequestState::configure() {
    CURL* e = easy.get();
    bool ok = true;
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<char*>(this)));
    set(curl_easy_setopt(e, CURLOPT_URL, urlUtf8.c_str()));
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
    set(curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L));
    set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(e, CURLOPT_USERAGENT, session->userAgentUtf8.c_str()));
    // An empty proxy and no-proxy list keep libcurl from reading the proxy environment variables.
    set(curl_easy_setopt(e, CURLOPT_PROXY, session->namedProxy ? session->proxyUtf8.c_str() : ""));
    set(curl_easy_setopt(e, CURLOPT_NOPROXY, ""));
    set(curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L));
    // One hop: a redirect is a response like any other.
    set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));

    // Resolving and connecting are timed apart (msLeft); libcurl's limit, which spans both, only
    // backs them up. It has no "without limit"; 0 would mean its default.
    long connectMs = 0x7FFFFFFFL;
    // The sum is used only when both limits exist: 10000 and 5000 give 15000 ms, capped to fit a
    // long.
    if (session->connectTimeoutMs > 0 && session->resolveTimeoutMs > 0) {
        connectMs = static_cast<long>(std::min<long long>(0x7FFFFFFFLL, 1LL * session->connectTimeoutMs + session->resolveTimeoutMs));
    }
    set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs));
    set(curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, socketOptionCallback));
    set(curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, static_cast<void*>(this)));

    ok = ok && applyCertificateExemptions(e, securityFlags);
    // Taken for each exchange, so a bundle changed between sends is used by the next one.
    caBundle = session->trusted.bundle();
    if (caBundle) {
        // The bundle takes the place of the system's bundle file (which it holds) and is compared
        // when connections are reused, so a change of trust never reuses a connection made before.
        curl_blob blob{const_cast<char*>(caBundle->data()), caBundle->size(), CURL_BLOB_NOCOPY};
        set(curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob));
    }

    // Headers as given, then the empty forms that stop libcurl adding its own Accept,
    // Content-Type and Expect.
    for (const Header& h : headers) {
        // Two steps: g++ 12 at -O3 reports a false -Wrestrict for the one-expression form.
        const bool blank = trimBlanks(h.value).empty();
        // A blank value goes out as "Name;", libcurl's form for a header with an empty value,
        // since "Name:" alone would remove the header.
        std::string line = toWire(h.name) + (blank ? ";" : ":");
        if (!blank) line += toWire(h.value);
        ok = ok && appendHeaderLine(wireHeaders, line.c_str());
    }
    for (const char* name : {"Accept", "Content-Type", "Expect"}) {
        // A caller's own header of one of these names, matched ignoring case, takes the place of
        // the empty form.
        if (findHeader(headers, name) == nullptr) ok = ok && appendHeaderLine(wireHeaders, (std::string(name) + ":").c_str());
    }
    set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, wireHeaders.get()));

    const bool isPost = verb == "POST";
    // A body, POST or PUT goes through libcurl's POST path with readCallback supplying the bytes;
    // any verb other than POST keeps its name through CUSTOMREQUEST, so a DELETE with a body is
    // sent as DELETE.
    if (bodyLength > 0 || isPost || verb == "PUT") {
        set(curl_easy_setopt(e, CURLOPT_POST, 1L));
        set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodyLength)));
        set(curl_easy_setopt(e, CURLOPT_READFUNCTION, readCallback));
        set(curl_easy_setopt(e, CURLOPT_READDATA, static_cast<void*>(this)));
        set(curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, seekCallback));
        set(curl_easy_setopt(e, CURLOPT_SEEKDATA, static_cast<void*>(this)));
        if (!isPost) set(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verb.c_str()));
    } else if (verb == "HEAD") {
        set(curl_easy_setopt(e, CURLOPT_NOBODY, 1L));
    } else if (verb == "GET") {
        set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
    } else {
        set(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verb.c_str()));
    }

    // Withheld credentials leave the scheme recorded but give libcurl nothing for the server.
    if (serverAuthScheme != 0 && !serverCredentialsWithheld) {
        set(curl_easy_setopt(e, CURLOPT_HTTPAUTH, curlAuthBits(serverAuthScheme)));
        set(curl_easy_setopt(e, CURLOPT_USERNAME, toWire(serverUser).c_str()));
        set(curl_easy_setopt(e, CURLOPT_PASSWORD, toWire(serverPassword).c_str()));
    }
    if (proxyAuthScheme != 0) set(curl_easy_setopt(e, CURLOPT_PROXYAUTH, curlAuthBits(proxyAuthScheme)));
    // Credentials set with a proxy scheme win over those of setProxyCredentials; either pair is
    // given to libcurl only if something was set.
    const Text& pUser = proxyAuthScheme != 0 ? proxyAuthUser : proxyUser.value_or(Text());
    const Text& pPassword = proxyAuthScheme != 0 ? proxyAuthPassword : proxyPassword.value_or(Text());
    if (proxyAuthScheme != 0 || proxyUser || proxyPassword) {
        set(curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, toWire(pUser).c_str()));
        set(curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, toWire(pPassword).c_str()));
    }

    set(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, headerCallback));
    set(curl_easy_setopt(e, CURLOPT_HEADERDATA, static_cast<void*>(this)));
    set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeCallback));
    set(curl_easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(this)));
    set(curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, prereqCallback));
    set(curl_easy_setopt(e, CURLOPT_PREREQDATA, static_cast<void*>(this)));
    return ok;
}

}  // namespace detail

HttpRequest::HttpRequest() = default;
HttpRequest::~HttpRequest() = default;
HttpRequest::HttpRequest(HttpRequest&& other) noexcept = default;
HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept = default;

void HttpRequest::close() { state_.reset(); }

HttpRequest HttpRequest::open(const HttpConnection& connection, const Text& verb, const Text& objectName,
                              bool secure) {
    // Gives an empty request on a null connection, a verb that is not a token, an object name not
    // starting with "/", or no free easy handle.
    if (!connection || !detail::isToken(verb) || objectName.empty() || objectName.front() != '/') return {};
    auto state = std::make_unique<detail::RequestState>();
    state->session = connection.session();
    state->easy = state->session->takeEasy();
    if (!state->easy) return {};
    state->verb = state->requestVerb = verb;
    const std::string host = detail::toWire(connection.host());
    const bool ipv6 = host.find(':') != std::string::npos;
    state->urlUtf8 = std::string(secure ? "https://" : "http://") + (ipv6 ? "[" + host + "]" : host) + ":" +
                     std::to_string(connection.port()) + detail::percentEncodeUnsafe(detail::toWire(objectName));
    state->requestUrl = state->urlUtf8;
    HttpRequest request;
    request.state_ = std::move(state);
    return request;
}

// Every name is checked before anything changes, so a bad name leaves the old headers in place;
// values are not checked.
bool HttpRequest::setHeaders(std::vector<RequestHeader> headers) {
    if (!state_) return false;
    for (const RequestHeader& h : headers) {
        if (!detail::isToken(h.name)) return false;
    }
    state_->headers = std::move(headers);
    return true;
}

// The new target applies from the next send; the running exchange is settled first so its
// connection can be reused. Only absolute http and https URLs are accepted, compared ignoring
// case.
bool HttpRequest::setTarget(const Text& verb, const Text& url) {
    if (!state_ || !detail::isToken(verb)) return false;
    const std::string wire = detail::percentEncodeUnsafe(detail::toWire(url));
    if (!detail::startsWithIgnoringCase(wire, "http://") && !detail::startsWithIgnoringCase(wire, "https://")) return false;
    state_->settle();
    state_->requestVerb = verb;
    state_->requestUrl = wire;
    return true;
}

Text HttpRequest::url() const { return state_ ? detail::fromWire(state_->requestUrl) : Text(); }

Text HttpRequest::verb() const { return state_ ? state_->requestVerb : Text(); }

void HttpRequest::withholdServerCredentials(bool withheld) {
    if (state_) state_->serverCredentialsWithheld = withheld;
}

bool HttpRequest::setCertificateExemptions(std::uint32_t flags) {
    if (!state_ || !detail::certificateExemptionsSupported(flags)) return false;
    state_->securityFlags = flags;
    return true;
}

void HttpRequest::setProxyCredentials(const Text& user, const Text& password) {
    if (!state_) return;
    state_->proxyUser = user;
    state_->proxyPassword = password;
}

// Refuses a scheme with no libcurl bit or with any bit outside Basic, NTLM, Digest and Negotiate,
// and any target but server or proxy; a later call for the same target replaces the earlier one.
bool HttpRequest::setCredentials(int target, int scheme, const Text& user, const Text& password) {
    if (!state_ || detail::curlAuthBits(scheme) == 0 ||
        (scheme & ~(kAuthSchemeBasic | kAuthSchemeNtlm | kAuthSchemeDigest | kAuthSchemeNegotiate)) != 0) {
        return false;
    }
    if (target == kAuthTargetServer) {
        state_->serverAuthScheme = scheme;
        state_->serverUser = user;
        state_->serverPassword = password;
        return true;
    }
    if (target == kAuthTargetProxy) {
        state_->proxyAuthScheme = scheme;
        state_->proxyAuthUser = user;
        state_->proxyAuthPassword = password;
        return true;
    }
    return false;
}

// Each send starts a new exchange from the options, so a request can be sent again, for instance
// after setTarget. The body is not copied here; the caller must keep it until receiveResponse
// returns.
bool HttpRequest::send(const std::uint8_t* body, std::size_t length) {
    if (!state_) return false;
    auto& s = *state_;
    s.startExchange();
    detail::resetEasy(s.easy.get());
    // A zero length means no body whatever the pointer, and a null pointer means no body whatever
    // the length.
    s.body = length > 0 ? body : nullptr;
    s.bodyLength = s.body != nullptr ? length : 0;
    if (!s.configure() || curl_multi_add_handle(s.multi(), s.easy.get()) != CURLM_OK) {
        s.fail(CURLE_FAILED_INIT);
        return false;
    }
    // The transfer only moves once receiveResponse starts pumping.
    s.added = true;
    return true;
}

bool HttpRequest::receiveResponse() {
    if (!state_) return false;
    auto& s = *state_;
    // False when the exchange ended or timed out before final headers arrived.
    const bool ok = s.pumpUntil([&s] { return s.haveFinal; });
    // The caller's body may go away now. A request still sending it (the server answered early)
    // keeps a copy; that is the only time the request body is copied.
    if (s.body != nullptr && s.body != s.ownedBody.data()) {
        if (s.bodyOffset < s.bodyLength && !s.done) {
            s.ownedBody.assign(s.body, s.body + s.bodyLength);
            s.body = s.ownedBody.data();
        } else {
            // The body was fully handed over or the transfer ended, so the caller's pointer is
            // dropped; bodyLength shrinks to what was sent so msLeft sees no unsent bytes.
            s.body = nullptr;
            s.bodyLength = s.bodyOffset;
        }
    }
    return ok;
}

std::optional<Text> HttpRequest::rawHeaders() const {
    if (!state_ || !state_->haveFinal) return std::nullopt;
    // The whole final block, status line first, each line ending in CRLF.
    return state_->finalHeaders;
}

std::optional<Text> HttpRequest::statusCode() const {
    // None also when the status line had no space.
    if (!state_ || !state_->haveFinal || state_->finalStatusCode.empty()) return std::nullopt;
    return state_->finalStatusCode;
}

std::optional<Text> HttpRequest::statusText() const {
    if (!state_ || !state_->haveFinal || state_->finalStatusCode.empty()) return std::nullopt;
    return state_->finalStatusText;
}

// Hands body pieces to reader until it refuses one or the transfer ends; a later call resumes with
// the refused piece. True only when the whole transfer finished without error.
bool HttpRequest::readBody(const BodyReader& reader) {
    if (!state_ || !state_->haveFinal) return false;
    auto& s = *state_;
    s.reader = &reader;
    if (s.paused && s.added) {
        s.paused = false;
        // A failed resume ends the exchange as a receive error.
        if (curl_easy_pause(s.easy.get(), CURLPAUSE_CONT) != CURLE_OK) s.fail(CURLE_RECV_ERROR);
    }
    // Resuming may deliver held data at once; if the reader refused it again, paused is already
    // set and no pumping is needed.
    if (!s.paused) s.pumpUntil([&s] { return s.paused; });
    s.reader = nullptr;
    // After a refusal done is still false, so false is returned while failure() still reports
    // None.
    return s.done && s.result == CURLE_OK;
}

ExchangeFailure HttpRequest::failure() const {
    // Before the exchange has ended, result is still CURLE_OK and this reports None.
    return state_ ? detail::failureOf(state_->result, state_->verifyResult) : ExchangeFailure::None;
}

}  // namespace vd::platform
