/*
 * Starts libcurl once per process and creates the multi handle whose connection cache all requests
 * of the session share. Open then keeps the user agent, and the setters keep timeouts, proxy and
 * extra authorities, in the shared state that later requests read. Texts reach libcurl as UTF-8
 * through toWire and come back as GBK through fromWire. Easy handles are recycled: takeEasy hands
 * out the one spare, and giveBackEasy resets a handle before keeping it.
 */
#include "platform/http/HttpSession.h"

#include "platform/http/HttpConstants.h"
#include "platform/http/HttpSessionState.h"
#include "platform/text/CodePage.h"

namespace vd::platform {
namespace detail {

CurlEasyHandle SessionState::takeEasy() {
    if (spareEasy) return std::move(spareEasy);
    return CurlEasyHandle(curl_easy_init());
}

void SessionState::giveBackEasy(CurlEasyHandle easy) {
    if (!easy || spareEasy) return;  // one spare is enough; the other is released
    // Resetting clears every option that still refers to the closed request before the handle is
    // reused.
    resetEasy(easy.get());
    spareEasy = std::move(easy);
}

void resetEasy(CURL* easy) {
    curl_easy_reset(easy);
}

namespace {
bool isAscii(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}
}  // namespace

// Pure ASCII is the same in both encodings, so it skips conversion.
std::string toWire(const Text& gbk) { return isAscii(gbk) ? gbk : gbkToUtf8Bytes(gbk); }

Text fromWire(std::string_view utf8) { return isAscii(utf8) ? Text(utf8) : utf8ToGbkBytes(utf8); }

}  // namespace detail

HttpSession HttpSession::open(const Text& userAgent) {
    // Once per process, before the first multi handle (which does not start it itself).
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    // The static is evaluated only once, so a failed global init makes every later open fail too.
    if (!curlReady) return {};
    auto state = std::make_shared<detail::SessionState>();
    state->multi = CurlMultiHandle(curl_multi_init());
    if (!state->multi) return {};
    state->userAgent = userAgent;
    state->userAgentUtf8 = detail::toWire(userAgent);
    HttpSession session;
    session.state_ = std::move(state);
    return session;
}

Text HttpSession::userAgent() const { return state_ ? state_->userAgent : Text(); }

HttpSession::Timeouts HttpSession::timeouts() const {
    if (!state_) return {};
    return {state_->resolveTimeoutMs, state_->connectTimeoutMs, state_->sendTimeoutMs, state_->receiveTimeoutMs};
}

bool HttpSession::setTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) {
    if (!state_) return false;
    // The check runs before any field is set, so setTimeouts(5000, -2, 0, 0) is refused and
    // changes nothing.
    if (resolveMs < -1 || connectMs < -1 || sendMs < -1 || receiveMs < -1) return false;
    auto unlimitedAsZero = [](int ms) { return ms < 0 ? 0 : ms; };
    state_->resolveTimeoutMs = unlimitedAsZero(resolveMs);
    state_->connectTimeoutMs = unlimitedAsZero(connectMs);
    state_->sendTimeoutMs = unlimitedAsZero(sendMs);
    state_->receiveTimeoutMs = unlimitedAsZero(receiveMs);
    return true;
}

bool HttpSession::setProxy(const Text& server) {
    if (!state_) return false;
    // An empty server leaves namedProxy false and proxyUtf8 empty.
    state_->namedProxy = !server.empty();
    state_->proxyUtf8 = detail::toWire(server);
    return true;
}

bool HttpSession::setTrustedCaFile(const Text& path) {
    if (!state_ || path.empty()) return false;
    return state_->trusted.loadPemFile(detail::toWire(path));
}

}  // namespace vd::platform
