#include "platform/http/HttpTransfer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include <openssl/x509_vfy.h>

#include "platform/http/AsciiText.h"
#include "platform/http/CertificateExemptions.h"
#include "platform/http/CurlHandles.h"
#include "platform/http/HttpConstants.h"
#include "platform/http/TrustedCertificates.h"
#include "platform/system/MonotonicClock.h"
#include "platform/text/CodePage.h"

namespace vd::platform {
namespace detail {

class Exchange;

struct TransferState {
    ~TransferState();
    // Declared first so that it is released last: its connection cache outlives every handle.
    CurlMultiHandle multi;
    // The easy handle of the last transfer, kept for the next one.
    CurlEasyHandle spareEasy;
    // Set from any thread by abandon; never cleared.
    std::atomic<bool> abandoned{false};
    // The extra trusted authorities of the last trustedCaFile, read once per file name.
    Text caFile;
    TrustedCertificates trusted;
    // The exchange started last, until it has ended.
    std::unique_ptr<Exchange> current;
    std::uint64_t exchanges = 0;
};

namespace {

long long nowMs() { return monotonicMilliseconds(); }

std::string percentEncodeUnsafe(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) {
            out += '%';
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
    default: return ExchangeFailure::CertificateUntrusted;
    }
}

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
    case CURLE_OPERATION_TIMEDOUT: return ExchangeFailure::Timeout;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return ExchangeFailure::Dropped;
    case CURLE_ABORTED_BY_CALLBACK: return ExchangeFailure::Aborted;
    default: return ExchangeFailure::Other;
    }
}

long curlAuthBits(int scheme) {
    long bits = 0;
    if (scheme & kAuthSchemeBasic) bits |= CURLAUTH_BASIC;
    if (scheme & kAuthSchemeNtlm) bits |= CURLAUTH_NTLM;
    if (scheme & kAuthSchemeDigest) bits |= CURLAUTH_DIGEST;
    if (scheme & kAuthSchemeNegotiate) bits |= CURLAUTH_NEGOTIATE;
    return bits;
}

bool hasHeader(const std::vector<RequestHeader>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [name](const RequestHeader& h) { return equalsIgnoringCase(h.name, name); });
}

}  // namespace

// One exchange, from the send to the end of its response.
class Exchange {
public:
    Exchange(TransferState& transfer, const TransferRequest& request) : transfer_(transfer), request_(request) {}
    ~Exchange() {
        settle();
        if (added_) curl_multi_remove_handle(transfer_.multi.get(), easy_.get());
        if (easy_ && !transfer_.spareEasy) {
            curl_easy_reset(easy_.get());
            transfer_.spareEasy = std::move(easy_);
        }
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // Sends the request and waits for the headers of the final response; the head of the result.
    void start(TransferResult& out) {
        easy_ = transfer_.spareEasy ? std::move(transfer_.spareEasy) : CurlEasyHandle(curl_easy_init());
        phaseStart_ = nowMs();
        if (!easy_ || !configure() || curl_multi_add_handle(transfer_.multi.get(), easy_.get()) != CURLM_OK) {
            end(CURLE_FAILED_INIT);
        } else {
            added_ = true;
            pumpUntil([this] { return haveFinal_; });
        }
        // The caller's body may go away now; a request still sending it keeps a copy.
        if (!done_ && bodyOffset_ < request_.body.size()) {
            ownedBody_.assign(request_.body.begin(), request_.body.end());
            request_.body = ownedBody_;
        }
        out.rawHeaders = rawHeaders_;
        out.statusCode = statusCode_;
        out.statusText = statusText_;
        out.failure = haveFinal_ ? ExchangeFailure::None : failure_;
        out.complete = !haveFinal_;
    }

    // Waits for the rest of the body; the tail of the result.
    void finish(TransferResult& out, const HttpTransfer::BodySink* sink) {
        sink_ = sink;
        if (sink_ != nullptr) {
            // What arrived with the headers goes first.
            if (!body_.empty() && !(*sink_)(body_.data(), body_.size())) end(CURLE_WRITE_ERROR);
            body_ = ByteArray();
        }
        pumpUntil([] { return false; });
        sink_ = nullptr;
        out.body = std::move(body_);
        out.failure = failure_;
        out.complete = true;
    }

    void onHeaderLine(std::string_view line) {
        touch();
        if (startsWithIgnoringCase(line, "HTTP/")) {
            block_.clear();
            blockStatus_ = 0;
            const std::size_t space = line.find(' ');
            if (space != std::string_view::npos) {
                for (std::size_t i = space + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
                    blockStatus_ = blockStatus_ * 10 + (line[i] - '0');
                    if (blockStatus_ > 999) break;
                }
            }
        }
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        block_.append(line);
        block_.append("\r\n");
        if (!line.empty() || haveFinal_ || blockStatus_ < 200) return;  // a header, or an interim response
        if (libcurlAnswersChallenge(blockStatus_)) return;
        declareFinal();
    }

    std::size_t onBody(const char* data, std::size_t length) {
        touch();
        if (!haveFinal_) declareFinal();
        if (discard_) return length;
        if (sink_ != nullptr) return (*sink_)(reinterpret_cast<const std::uint8_t*>(data), length) ? length : 0;
        const std::size_t room = request_.bodyLimit - std::min(request_.bodyLimit, body_.size());
        body_.insert(body_.end(), data, data + std::min(room, length));
        return length <= room ? length : 0;  // past the limit the transfer ends
    }

    std::size_t onUpload(char* buffer, std::size_t room) {
        touch();
        const std::size_t n = std::min(room, request_.body.size() - bodyOffset_);
        if (n > 0) std::memcpy(buffer, request_.body.data() + bodyOffset_, n);
        bodyOffset_ += n;
        return n;
    }

    bool seek(curl_off_t offset) {
        if (offset < 0 || static_cast<std::size_t>(offset) > request_.body.size()) return false;
        bodyOffset_ = static_cast<std::size_t>(offset);
        return true;
    }

    void onConnected() {
        connected_ = true;
        touch();
    }

    void onSocketOpened() {
        if (socketOpened_) return;
        socketOpened_ = true;
        phaseStart_ = nowMs();
    }

private:
    void touch() { lastActivity_ = nowMs(); }

    bool configure();

    void end(CURLcode code) {
        long verifyResult = 0;  // of the server's certificate chain, when it was refused
        if (code == CURLE_PEER_FAILED_VERIFICATION) curl_easy_getinfo(easy_.get(), CURLINFO_SSL_VERIFYRESULT, &verifyResult);
        if (code == CURLE_OK && !haveFinal_ && blockStatus_ >= 200) declareFinal();
        failure_ = failureOf(code, verifyResult);
        done_ = true;
    }

    void collectMessages() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(transfer_.multi.get(), &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy_.get() && !done_) end(msg->data.result);
        }
    }

    // A response given up whose rest is already at hand is completed first, so that its
    // connection goes back to the cache instead of being closed.
    void settle() {
        if (!added_ || !haveFinal_ || done_) return;
        discard_ = true;
        int running = 0;
        curl_multi_perform(transfer_.multi.get(), &running);
        collectMessages();
    }

    // Milliseconds left before the step in progress times out; -1 without limit.
    long long msLeft() const {
        const TransferTimeouts& t = request_.timeouts;
        int limit = 0;
        long long since = lastActivity_;
        if (!connected_) {
            limit = socketOpened_ ? t.connectMs : t.resolveMs;
            since = phaseStart_;
        } else {
            limit = bodyOffset_ < request_.body.size() ? t.sendMs : t.receiveMs;
        }
        if (limit <= 0) return -1;
        return std::max(0LL, limit - (nowMs() - since));
    }

    template <class Ready>
    void pumpUntil(Ready ready) {
        touch();
        CURLM* multi = transfer_.multi.get();
        while (!done_ && !ready()) {
            int running = 0;
            const CURLMcode code = curl_multi_perform(multi, &running);
            collectMessages();
            if (done_ || ready()) return;
            // What has already arrived is kept, as with a dropped connection.
            if (transfer_.abandoned.load(std::memory_order_acquire)) return end(CURLE_ABORTED_BY_CALLBACK);
            if (code != CURLM_OK) return end(CURLE_OUT_OF_MEMORY);
            int waitMs = 1000;
            if (const long long left = msLeft(); left >= 0) {
                if (left == 0) return end(CURLE_OPERATION_TIMEDOUT);
                waitMs = static_cast<int>(std::min<long long>(waitMs, left));
            }
            curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
        }
    }

    void declareFinal() {
        haveFinal_ = true;
        rawHeaders_ = utf8ToGbkBytes(block_);
        const std::string_view line = std::string_view(rawHeaders_).substr(0, rawHeaders_.find("\r\n"));
        const std::size_t codeStart = line.find(' ');
        if (codeStart == std::string_view::npos) return;
        const std::string_view afterVersion = line.substr(codeStart + 1);
        const std::size_t codeEnd = afterVersion.find(' ');
        statusCode_ = Text(afterVersion.substr(0, codeEnd));
        if (codeEnd != std::string_view::npos) statusText_ = Text(afterVersion.substr(codeEnd + 1));
    }

    // libcurl answers the first 401 or 407 itself when it offers a scheme beyond basic; that
    // challenge is not the final response.
    bool libcurlAnswersChallenge(int status) {
        auto offers = [](const std::optional<TransferCredentials>& c) { return c && c->scheme != 0 && c->scheme != kAuthSchemeBasic; };
        const bool answers = !challengeAnswered_ && ((status == 401 && offers(request_.server)) || (status == 407 && offers(request_.proxyLogin)));
        if (answers) challengeAnswered_ = true;
        return answers;
    }

    TransferState& transfer_;
    TransferRequest request_;
    std::vector<std::uint8_t> ownedBody_;  // the unsent body, once the caller's may have gone
    CurlEasyHandle easy_;
    CurlHeaderList wireHeaders_;
    std::string urlUtf8_;
    std::shared_ptr<const std::string> bundle_;  // the extra trusted authorities in use
    bool added_ = false;
    bool done_ = false;
    bool discard_ = false;  // the body is no longer wanted
    const HttpTransfer::BodySink* sink_ = nullptr;
    ExchangeFailure failure_ = ExchangeFailure::None;
    Text rawHeaders_;
    Text statusCode_;
    Text statusText_;
    ByteArray body_;
    long long lastActivity_ = 0;
    bool connected_ = false;
    // Until a socket is opened the name is being resolved, then the connection is being made.
    bool socketOpened_ = false;
    long long phaseStart_ = 0;
    std::size_t bodyOffset_ = 0;
    std::string block_;  // header lines of the response being received, UTF-8 as on the wire
    int blockStatus_ = 0;
    bool challengeAnswered_ = false;
    bool haveFinal_ = false;
};

TransferState::~TransferState() = default;

namespace {

std::size_t headerCallback(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<Exchange*>(user)->onHeaderLine(std::string_view(data, size * count));
    return size * count;
}

std::size_t writeCallback(char* data, std::size_t size, std::size_t count, void* user) {
    return static_cast<Exchange*>(user)->onBody(data, size * count);
}

std::size_t readCallback(char* buffer, std::size_t size, std::size_t count, void* user) {
    return static_cast<Exchange*>(user)->onUpload(buffer, size * count);
}

int seekCallback(void* user, curl_off_t offset, int origin) {
    return origin == SEEK_SET && static_cast<Exchange*>(user)->seek(offset) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

int prereqCallback(void* user, char*, char*, int, int) {
    static_cast<Exchange*>(user)->onConnected();
    return CURL_PREREQFUNC_OK;
}

int socketOptionCallback(void* user, curl_socket_t, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN) static_cast<Exchange*>(user)->onSocketOpened();
    return CURL_SOCKOPT_OK;
}

}  // namespace

bool Exchange::configure() {
    CURL* e = easy_.get();
    void* self = static_cast<void*>(this);
    bool ok = true;
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    urlUtf8_ = gbkToUtf8Bytes(wireUrl(request_.url));
    set(curl_easy_setopt(e, CURLOPT_URL, urlUtf8_.c_str()));
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
    set(curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L));
    set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(e, CURLOPT_USERAGENT, gbkToUtf8Bytes(request_.userAgent).c_str()));
    // An empty proxy and no-proxy list keep libcurl from reading the proxy environment variables.
    set(curl_easy_setopt(e, CURLOPT_PROXY, gbkToUtf8Bytes(request_.proxy).c_str()));
    set(curl_easy_setopt(e, CURLOPT_NOPROXY, ""));
    set(curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L));
    set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));

    // Resolving and connecting are timed apart (msLeft); libcurl's limit, which spans both, only
    // backs them up. It has no "without limit"; 0 would mean its default.
    const TransferTimeouts& t = request_.timeouts;
    long connectMs = 0x7FFFFFFFL;
    if (t.connectMs > 0 && t.resolveMs > 0) connectMs = static_cast<long>(std::min<long long>(0x7FFFFFFFLL, 1LL * t.connectMs + t.resolveMs));
    set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs));
    set(curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, socketOptionCallback));
    set(curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, self));

    ok = ok && applyCertificateExemptions(e, request_.certificateExemptions);
    if (!request_.trustedCaFile.empty() && request_.trustedCaFile != transfer_.caFile) {
        transfer_.caFile = request_.trustedCaFile;
        transfer_.trusted.loadPemFile(gbkToUtf8Bytes(request_.trustedCaFile));
    }
    if (!request_.trustedCaFile.empty() && !transfer_.trusted.empty()) {
        // The bundle takes the place of the system's bundle file (which it holds) and is compared
        // when connections are reused, so a change of trust never reuses a connection made before.
        bundle_ = transfer_.trusted.bundle();
        curl_blob blob{const_cast<char*>(bundle_->data()), bundle_->size(), CURL_BLOB_NOCOPY};
        set(curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob));
    }

    // Headers as given, then the empty forms that stop libcurl adding its own Accept,
    // Content-Type and Expect.
    for (const RequestHeader& h : request_.headers) {
        // Two steps: g++ 12 at -O3 reports a false -Wrestrict for the one-expression form.
        const bool blank = trimBlanks(h.value).empty();
        std::string line = gbkToUtf8Bytes(h.name) + (blank ? ";" : ":");
        if (!blank) line += gbkToUtf8Bytes(h.value);
        ok = ok && appendHeaderLine(wireHeaders_, line.c_str());
    }
    for (const char* name : {"Accept", "Content-Type", "Expect"}) {
        if (!hasHeader(request_.headers, name)) ok = ok && appendHeaderLine(wireHeaders_, (std::string(name) + ":").c_str());
    }
    set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, wireHeaders_.get()));

    const Text& verb = request_.verb;
    const bool isPost = verb == "POST";
    if (!request_.body.empty() || isPost || verb == "PUT") {
        set(curl_easy_setopt(e, CURLOPT_POST, 1L));
        set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size())));
        set(curl_easy_setopt(e, CURLOPT_READFUNCTION, readCallback));
        set(curl_easy_setopt(e, CURLOPT_READDATA, self));
        set(curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, seekCallback));
        set(curl_easy_setopt(e, CURLOPT_SEEKDATA, self));
        if (!isPost) set(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verb.c_str()));
    } else if (verb == "HEAD") {
        set(curl_easy_setopt(e, CURLOPT_NOBODY, 1L));
    } else if (verb == "GET") {
        set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
    } else {
        set(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verb.c_str()));
    }

    if (request_.server) {
        set(curl_easy_setopt(e, CURLOPT_HTTPAUTH, curlAuthBits(request_.server->scheme)));
        set(curl_easy_setopt(e, CURLOPT_USERNAME, gbkToUtf8Bytes(request_.server->user).c_str()));
        set(curl_easy_setopt(e, CURLOPT_PASSWORD, gbkToUtf8Bytes(request_.server->password).c_str()));
    }
    if (request_.proxyLogin) {
        if (request_.proxyLogin->scheme != 0) set(curl_easy_setopt(e, CURLOPT_PROXYAUTH, curlAuthBits(request_.proxyLogin->scheme)));
        set(curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, gbkToUtf8Bytes(request_.proxyLogin->user).c_str()));
        set(curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, gbkToUtf8Bytes(request_.proxyLogin->password).c_str()));
    }

    set(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, headerCallback));
    set(curl_easy_setopt(e, CURLOPT_HEADERDATA, self));
    set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeCallback));
    set(curl_easy_setopt(e, CURLOPT_WRITEDATA, self));
    set(curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, prereqCallback));
    set(curl_easy_setopt(e, CURLOPT_PREREQDATA, self));
    return ok;
}

namespace {

bool wellFormed(const TransferRequest& request) {
    const std::string_view url = request.url;
    return isToken(request.verb) && (startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://")) &&
           std::all_of(request.headers.begin(), request.headers.end(), [](const RequestHeader& h) { return isToken(h.name); }) &&
           (!request.server || credentialSchemeSupported(request.server->scheme)) &&
           (!request.proxyLogin || request.proxyLogin->scheme == 0 || credentialSchemeSupported(request.proxyLogin->scheme)) &&
           certificateExemptionsSupported(request.certificateExemptions);
}

}  // namespace
}  // namespace detail

HttpTransfer::HttpTransfer() {
    // Once per process, before the first multi handle (which does not start it itself).
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!curlReady) return;
    auto state = std::make_unique<detail::TransferState>();
    state->multi = CurlMultiHandle(curl_multi_init());
    if (state->multi) state_ = std::move(state);
}

HttpTransfer::~HttpTransfer() = default;
HttpTransfer::HttpTransfer(HttpTransfer&&) noexcept = default;
HttpTransfer& HttpTransfer::operator=(HttpTransfer&&) noexcept = default;

HttpTransfer::operator bool() const { return state_ != nullptr; }

TransferResult HttpTransfer::start(const TransferRequest& request) {
    TransferResult result;
    result.complete = true;
    if (!state_) {
        result.failure = ExchangeFailure::Other;
        return result;
    }
    state_->current.reset();
    result.exchange = ++state_->exchanges;
    if (!detail::wellFormed(request)) {
        result.failure = ExchangeFailure::Other;
    } else if (state_->abandoned.load(std::memory_order_acquire)) {
        result.failure = ExchangeFailure::Aborted;
    } else {
        state_->current = std::make_unique<detail::Exchange>(*state_, request);
        state_->current->start(result);
        if (result.complete) state_->current.reset();
    }
    return result;
}

void HttpTransfer::finish(TransferResult& result) { finish(result, BodySink()); }

void HttpTransfer::finish(TransferResult& result, const BodySink& sink) {
    if (result.complete) return;
    if (!state_ || !state_->current || result.exchange != state_->exchanges) {
        result.failure = ExchangeFailure::Dropped;
        result.complete = true;
        return;
    }
    state_->current->finish(result, sink ? &sink : nullptr);
    state_->current.reset();
}

TransferResult HttpTransfer::perform(const TransferRequest& request) {
    TransferResult result = start(request);
    finish(result);
    return result;
}

void HttpTransfer::abandon() const {
    if (!state_) return;
    state_->abandoned.store(true, std::memory_order_release);
    // A transfer waiting in curl_multi_poll sees the flag at once.
    curl_multi_wakeup(state_->multi.get());
}

Text wireUrl(const Text& url) {
    // The scheme and authority are left alone; the rest goes out percent-encoded where unsafe.
    const std::size_t authority = url.find("://");
    const std::size_t path = authority == Text::npos ? 0 : url.find_first_of("/?#", authority + 3);
    if (path == Text::npos) return url;
    return url.substr(0, path) + detail::percentEncodeUnsafe(gbkToUtf8Bytes(url.substr(path)));
}

bool holdsCertificates(const Text& pemFile) {
    TrustedCertificates trusted;
    return !pemFile.empty() && trusted.loadPemFile(gbkToUtf8Bytes(pemFile));
}

bool certificateExemptionsSupported(std::uint32_t flags) { return detail::certificateExemptionsSupported(flags); }

bool credentialSchemeSupported(int scheme) {
    constexpr int kKnown = kAuthSchemeBasic | kAuthSchemeNtlm | kAuthSchemeDigest | kAuthSchemeNegotiate;
    return scheme != 0 && (scheme & ~kKnown) == 0;
}

}  // namespace vd::platform
