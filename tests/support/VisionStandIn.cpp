#include "tests/support/VisionStandIn.h"

#include <httplib.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <stdexcept>

#include "platform/image/DecodedImage.h"
#include "platform/image/ExifOrientation.h"
#include "tests/support/TestCertificates.h"

namespace vd::test {
namespace {

constexpr const char* kJsonType = "application/json;charset=UTF-8";
constexpr std::size_t kServerThreads = 32;

// ASCII-only case folding, which is all HTTP header names need.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// u8 literals are char8_t in C++20; their bytes are reused unchanged as a std::string.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Only the access token varies between replies; every other field is fixed.
std::string tokenReply(const std::string& token) {
    return R"({"refresh_token":"25.b55fe1d287227ca97aab219bb249b8ab.315360000.1798284651.282335-8574074",)"
           R"("expires_in":2592000,"session_key":"9mzdDZXu3dENdFZQurfg0Vz8slgSgvvOAUebNFzyzcpQ5EnbxbF+hfG9DQkpUVQdh4p6HbQcAiz5RmuBAja1JJGgIdJI",)"
           R"("access_token":")" +
           token + R"(","scope":"public brain_all_scope","session_secret":"dff419f98f96ae42b8d79859a6b1b081"})";
}

// The service's documented limits, written out here on their own so that the tests check the
// program's limits against them rather than against themselves. "M" read as 10^6 bytes.
constexpr std::size_t kRecognitionValueMax = 4'000'000;
constexpr int kRecognitionLongestMax = 4096;
constexpr int kRecognitionShortestMin = 15;
// kFaceBase64Max bounds each image's Base64 text, kFaceBodyMax the whole request body.
constexpr std::size_t kFaceBase64Max = 2'000'000;
constexpr std::size_t kFaceBodyMax = 10'000'000;
constexpr int kFaceLongMax = 1920;
constexpr int kFaceShortMax = 1080;

// The first two are recognition refusals, the third the face-match refusal; all are sent with HTTP
// status 200.
const char* const kImageSizeError = R"({"log_id":1410600654088225875,"error_code":216202,"error_msg":"image size error"})";
const char* const kImageFormatError = R"({"error_code":216201,"error_msg":"image format error"})";
const char* const kImageCheckFail = R"({"error_code":222203,"error_msg":"image check fail","log_id":2659027871,"timestamp":1527231061,"cached":0,"result":null})";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // -1 marks a character that is not a hex digit, which makes formDecoded copy the '%' as it is.
    return -1;
}

// application/x-www-form-urlencoded decoding: "+" is a space, "%XX" a byte.
std::string formDecoded(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '+') {
            out += ' ';
        } else if (value[i] == '%' && i + 2 < value.size() && hexValue(value[i + 1]) >= 0 && hexValue(value[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2]));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Strict Base64 (RFC 4648, padded); anything else gives the empty array.
ByteArray base64Decoded(const std::string& text) {
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Empty text passes this check and gives an empty array.
    if (text.size() % 4 != 0) return {};
    ByteArray out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        unsigned group = 0;
        int pads = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // '=' counts as padding only in the last group, at its third or fourth place; the
            // group is still shifted so the kept bits stay aligned. Example: "TWE=" fills the
            // group for 'M', 'a' and one pad, so the two bytes "Ma" are kept.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pads;
                group <<= 6;
                continue;
            }
            const std::size_t index = kAlphabet.find(c);
            // A character outside the alphabet, or any character after a pad, rejects the whole
            // text.
            if (index == std::string::npos || pads > 0) return {};
            group = (group << 6) | static_cast<unsigned>(index);
        }
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (pads < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (pads < 1) out.push_back(static_cast<std::uint8_t>(group));
    }
    return out;
}

// The values of "image" in a face-match body, in order.
std::vector<std::string> faceImageValues(const std::string& body) {
    // The key must have exactly one space after the colon; a value ends at the next quote with no
    // escape handling, and an empty value yields an empty string.
    static const std::string kKey = "\"image\": \"";
    std::vector<std::string> values;
    for (std::size_t at = body.find(kKey); at != std::string::npos; at = body.find(kKey, at)) {
        at += kKey.size();
        const std::size_t end = body.find('"', at);
        if (end == std::string::npos) break;
        values.push_back(body.substr(at, end - at));
        at = end;
    }
    return values;
}

// Upright sides of a picture, as the service reads them; nothing for bytes that are no picture.
std::optional<std::pair<int, int>> uprightSides(const ByteArray& picture) {
    const platform::PictureHeader header = platform::readPictureHeader(picture);
    if (header.format == platform::PictureFormat::unknown) return std::nullopt;
    // Orientations that swap sides make the stored height the upright width.
    if (platform::swapsSides(platform::exifOrientation(picture))) return std::pair{header.height, header.width};
    return std::pair{header.width, header.height};
}

std::optional<VisionStandIn::Reply> recognitionRefusal(const std::string& body) {
    // Bodies without an image field get no refusal here and are left to defaultReply.
    if (body.compare(0, 6, "image=") != 0) return std::nullopt;
    const std::string value = body.substr(6);
    // The limit applies to the encoded form value, before form and Base64 decoding, so each %2B
    // counts as three bytes.
    if (value.size() > kRecognitionValueMax) return VisionStandIn::Reply{200, kImageSizeError};
    const auto sides = uprightSides(base64Decoded(formDecoded(value)));
    if (!sides) return VisionStandIn::Reply{200, kImageFormatError};
    const auto [w, h] = *sides;
    // Upright sides must lie within 15 to 4096: 4096 x 15 passes, while 4097 x 100 and 500 x 14
    // are refused.
    if (std::max(w, h) > kRecognitionLongestMax || std::min(w, h) < kRecognitionShortestMin) {
        return VisionStandIn::Reply{200, kImageSizeError};
    }
    return std::nullopt;
}

std::optional<VisionStandIn::Reply> faceMatchRefusal(const std::string& body) {
    // A body of 10,000,000 bytes or more is refused before any image in it is read.
    if (body.size() >= kFaceBodyMax) return VisionStandIn::Reply{200, kImageSizeError};
    for (const std::string& value : faceImageValues(body)) {
        if (value.size() > kFaceBase64Max) return VisionStandIn::Reply{200, kImageCheckFail};
        const auto sides = uprightSides(base64Decoded(value));
        if (!sides) return VisionStandIn::Reply{200, kImageCheckFail};
        const auto [w, h] = *sides;
        // Compared as long and short side, so 1920 x 1080 and 1080 x 1920 both pass while 2000 x
        // 500 fails.
        if (std::max(w, h) > kFaceLongMax || std::min(w, h) > kFaceShortMax) return VisionStandIn::Reply{200, kImageCheckFail};
    }
    return std::nullopt;
}

// ---- Pacing and injected failures ----
long long monotonicMs() {
    // Steady clock, so pacing windows are unaffected by changes to the wall clock.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void answerPaced(VisionStandIn::Injected answer, httplib::Response& res) {
    // Injected answers carry HTTP status 200 like the service's own error bodies; a dropped one
    // never delivers its body.
    res.status = 200;
    switch (answer) {
        case VisionStandIn::Injected::rateLimited:
            res.set_content(R"({"error_code":18,"error_msg":"Open api qps request limit reached"})", kJsonType);
            break;
        case VisionStandIn::Injected::tokenInvalid:
            res.set_content(R"({"error_code":110,"error_msg":"Access token invalid or no longer valid"})", kJsonType);
            break;
        case VisionStandIn::Injected::dropped:
            // A body is announced, but the provider fails at once: the server closes the connection.
            res.set_content_provider(
                64, kJsonType, [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            break;
    }
}
// ---- end of pacing and injected failures ----

}  // namespace

std::optional<std::string> VisionStandIn::Request::header(const std::string& name) const {
    for (const Header& h : headers) {
        if (equalsIgnoringCase(h.name, name)) return h.value;
    }
    return std::nullopt;
}

VisionStandIn::VisionStandIn(std::string acceptedApiKey, std::string acceptedSecretKey)
    : VisionStandIn(std::move(acceptedApiKey), std::move(acceptedSecretKey), serverCertificate(), serverKey(), 0) {}

VisionStandIn::VisionStandIn(std::string acceptedApiKey, std::string acceptedSecretKey, const std::string& certificateFile,
                             const std::string& keyFile, int port)
    : apiKey_(std::move(acceptedApiKey)),
      secretKey_(std::move(acceptedSecretKey)),
      server_(std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str())),
      issuedToken_("24.6c5e1ff107f0e8bcef8c46d3424a0e78.2592000.1485516651.282335-8574074") {
    // Throws when the certificate or key file cannot be loaded.
    if (!server_->is_valid()) throw std::runtime_error("VisionStandIn: the certificate could not be loaded");
    // A thread serves one kept-alive connection at a time: enough of them for a batch's clients.
    server_->new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    server_->Get(path(Endpoint::token),
                 [this](const httplib::Request& req, httplib::Response& res) { handle(Endpoint::token, req, req.body, res); });
    for (Endpoint e : {Endpoint::faceMatch, Endpoint::generalText, Endpoint::licensePlate}) {
        // Read through a content reader: the plain handler refuses form bodies above 8 KiB.
        server_->Post(path(e), [this, e](const httplib::Request& req, httplib::Response& res,
                                         const httplib::ContentReader& reader) {
            std::string body;
            reader([&body](const char* data, std::size_t length) {
                body.append(data, length);
                return true;
            });
            handle(e, req, std::move(body), res);
        });
    }
    if (port == 0) {
        // Returns the port chosen, or a value that the check below treats as failure.
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
        // The library's default SO_REUSEPORT would let a second server share a fixed port unnoticed.
        server_->set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
    }
    // The fixed-port bind comes after the socket options are set, so they apply to the bound
    // socket.
    if (port != 0 && server_->bind_to_port("127.0.0.1", port)) {
        port_ = port;
    }
    if (port_ <= 0) {
        throw std::runtime_error(port == 0 ? "VisionStandIn: no port on 127.0.0.1"
                                           : "VisionStandIn: 127.0.0.1:" + std::to_string(port) + " is not free");
    }
    // listen_after_bind blocks this thread until server_->stop().
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only acts on a running server, so wait until the loop has started.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits at most 10 seconds; the constructor returns even if the loop has not started by then.
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

VisionStandIn::~VisionStandIn() { stop(); }

void VisionStandIn::stop() {
    // Once the thread is joined, further calls (such as the destructor's) do nothing.
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set under the lock before notifying, so a handler waiting out its reply
        // delay sees it and returns at once instead of finishing the delay.
        stopping_ = true;
    }
    changed_.notify_all();
    server_->stop();
    thread_.join();
}

std::string VisionStandIn::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::string VisionStandIn::url(const std::string& p) const { return "https://" + host() + p; }

std::string VisionStandIn::caFile() { return caCertificate(); }

std::string VisionStandIn::issuedToken() const {
    std::lock_guard lock(mutex_);
    // Read under the lock because handlers on the server's threads read it too.
    return issuedToken_;
}

void VisionStandIn::setIssuedToken(std::string token) {
    std::lock_guard lock(mutex_);
    issuedToken_ = std::move(token);
}

void VisionStandIn::queueReply(Endpoint endpoint, Reply reply) {
    std::lock_guard lock(mutex_);
    // On each request the oldest reply queued for that endpoint is taken; such replies skip the
    // key, token, limit and empty-picture checks of defaultReply.
    queued_.emplace_back(endpoint, std::move(reply));
}

void VisionStandIn::dropNextReply(Endpoint endpoint) {
    std::lock_guard lock(mutex_);
    // One-shot: cleared by the endpoint's next request, whatever answer that request then gets.
    dropNext_[static_cast<int>(endpoint)] = true;
}

void VisionStandIn::setReplyDelay(Endpoint endpoint, std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    // Applies to every later request to the endpoint until set again; zero or less means no delay.
    delays_[static_cast<int>(endpoint)] = delay;
}

bool VisionStandIn::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Relies on handle notifying changed_ after recording each request; false when `count` was not
    // reached within `timeout`.
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

std::vector<VisionStandIn::Request> VisionStandIn::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t VisionStandIn::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void VisionStandIn::clearRequests() {
    std::lock_guard lock(mutex_);
    // Leaves the receipt times behind mostRequestsInOneSecond, and the queued, injected and delay
    // settings, untouched.
    requests_.clear();
}

void VisionStandIn::enforcePictureLimits(bool on) {
    std::lock_guard lock(mutex_);
    enforceLimits_ = on;
}

std::vector<ByteArray> VisionStandIn::picturesIn(Endpoint endpoint, const std::string& body) {
    std::vector<ByteArray> pictures;
    if (endpoint == Endpoint::faceMatch) {
        // A value that is not strict Base64 gives an empty entry, so entries stay in the same
        // order as the image values.
        for (const std::string& value : faceImageValues(body)) pictures.push_back(base64Decoded(value));
    } else if (body.compare(0, 6, "image=") == 0) {
        pictures.push_back(base64Decoded(formDecoded(body.substr(6))));
    }
    return pictures;
}

// Percent-encodes the Base64 characters '+', '/' and '=', so formDecoded restores the text
// exactly; "ab+/=" becomes "ab%2B%2F%3D".
std::string VisionStandIn::formValueOf(const std::string& base64) {
    std::string value;
    for (const char c : base64) {
        if (c == '+') value += "%2B";
        else if (c == '/') value += "%2F";
        else if (c == '=') value += "%3D";
        else value += c;
    }
    return value;
}

std::string VisionStandIn::path(Endpoint endpoint) {
    switch (endpoint) {
        case Endpoint::token: return "/oauth/2.0/token";
        case Endpoint::faceMatch: return "/rest/2.0/face/v3/match";
        case Endpoint::generalText: return "/rest/2.0/ocr/v1/general_basic";
        case Endpoint::licensePlate: return "/rest/2.0/ocr/v1/license_plate";
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

void VisionStandIn::acceptKeys(std::string apiKey, std::string secretKey) {
    std::lock_guard lock(mutex_);
    apiKey_ = std::move(apiKey);
    secretKey_ = std::move(secretKey);
}

std::string VisionStandIn::faceMatchSuccess() {
    return R"({"error_code":0,"error_msg":"SUCCESS","log_id":1345050766031247171,"timestamp":1556603124,"cached":0,)"
           R"("result":{"score":96.01836395,"face_list":[{"face_token":"807547e2f5ba96826c08b74420a2dca6"},)"
           R"({"face_token":"e8eb101fd7a1a6d82282d3f6969f39ec"}]}})";
}

std::string VisionStandIn::generalTextSuccess() {
    return utf8(u8R"({"log_id":2471272194,"words_result_num":2,"words_result":[{"words":" TSINGTAO"},{"words":"青島睥酒"}]})");
}

std::string VisionStandIn::licensePlateSuccess() {
    return utf8(u8R"({"log_id":3583925545,"words_result":{"color":"blue","number":"苏HS7766",)"
           u8R"("probability":[1,0.99999,0.99998,0.99997,0.99999,0.99998,0.99997],)"
           u8R"("vertexes_location":[{"x":195,"y":267},{"x":383,"y":270},{"x":382,"y":316},{"x":195,"y":313}]}})");
}

void VisionStandIn::handle(Endpoint endpoint, const httplib::Request& req, std::string body, httplib::Response& res) {
    Request record;
    record.method = req.method;
    record.path = req.path;
    // The query is everything after the first '?' of the raw target, still encoded.
    if (auto q = req.target.find('?'); q != std::string::npos) record.query = req.target.substr(q + 1);
    for (const auto& [name, value] : req.headers) record.headers.push_back({name, value});
    record.body = std::move(body);
    // For face match, an empty body or any image value written as an empty string counts as no
    // picture; for the others, a body that is only "image=" or does not start with it.
    const bool emptyPicture = endpoint == Endpoint::faceMatch
                                  ? record.body.empty() || record.body.find("\"image\": \"\"") != std::string::npos
                                  : record.body.size() <= 6 || record.body.compare(0, 6, "image=") != 0;

    bool enforce = false;
    {
        std::lock_guard lock(mutex_);
        // Enforcement is read on its own so the picture checks, which decode whole images, run
        // outside the lock.
        enforce = enforceLimits_;
    }
    std::optional<Reply> refusal;
    if (enforce && !emptyPicture && endpoint != Endpoint::token) {
        refusal = endpoint == Endpoint::faceMatch ? faceMatchRefusal(record.body) : recognitionRefusal(record.body);
    }

    std::optional<Reply> reply;
    bool drop = false;
    {
        std::unique_lock lock(mutex_);
        // The drop flag is cleared for this request even when a paced answer then replaces the
        // reply.
        drop = std::exchange(dropNext_[static_cast<int>(endpoint)], false);
        requests_.push_back(std::move(record));
        // The request is recorded before pacedAnswer so waiters see it even when it is refused;
        // pacedAnswer is called with mutex_ held.
        if (const std::optional<Injected> answer = pacedAnswer(endpoint)) {
            changed_.notify_all();
            lock.unlock();
            answerPaced(*answer, res);
            return;
        }
        auto it = std::find_if(queued_.begin(), queued_.end(), [endpoint](const auto& q) { return q.first == endpoint; });
        if (it != queued_.end()) {
            reply = std::move(it->second);
            queued_.erase(it);
        }
        changed_.notify_all();
        const std::chrono::milliseconds delay = delays_[static_cast<int>(endpoint)];
        // wait_for releases the lock during the delay so other handlers go on; it returns true
        // early only when stop() sets stopping_.
        if (delay.count() > 0 && changed_.wait_for(lock, delay, [this] { return stopping_; })) {
            res.status = 503;  // stopping: the connection is closed without this reply
            return;
        }
    }
    // Called after the lock's scope ends, since defaultReply and issuedToken take mutex_
    // themselves.
    if (!reply) reply = defaultReply(endpoint, req, emptyPicture, std::move(refusal));
    res.status = reply->status;
    if (!drop) {
        res.set_content(reply->body, kJsonType);
        return;
    }
    // A provider that gives up closes the connection.
    res.set_content_provider(reply->body.size(), kJsonType, [body = reply->body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset > 0 || body.size() < 2) return false;
        sink.write(body.data(), body.size() / 2);
        return true;
    });
}

VisionStandIn::Reply VisionStandIn::defaultReply(Endpoint endpoint, const httplib::Request& req, bool emptyPicture,
                                                 std::optional<Reply> refusal) const {
    // Token and keys are copied under the lock because setIssuedToken and acceptKeys may change
    // them at any time.
    const std::string token = issuedToken();
    std::string apiKey;
    std::string secretKey;
    {
        std::lock_guard lock(mutex_);
        apiKey = apiKey_;
        secretKey = secretKey_;
    }
    if (endpoint == Endpoint::token) {
        // Token requests are checked in order: grant type (400), then client id and client secret
        // (401 each).
        if (req.get_param_value("grant_type") != "client_credentials") {
            return {400, "{\"error_description\":\"The authorization grant type is not supported\","
                         "\"error\":\"unsupported_grant_type\"}\n"};
        }
        if (req.get_param_value("client_id") != apiKey) {
            return {401, "{\"error_description\":\"unknown client id\",\"error\":\"invalid_client\"}\n"};
        }
        if (req.get_param_value("client_secret") != secretKey) {
            return {401, "{\"error_description\":\"Client authentication failed\",\"error\":\"invalid_client\"}\n"};
        }
        return {200, tokenReply(token)};
    }
    // Every picture endpoint needs an access_token parameter equal to the current issued token,
    // and an empty issued token rejects all of them; this error still has HTTP status 200.
    if (!req.has_param("access_token") || req.get_param_value("access_token") != token || token.empty()) {
        return {200, R"({"error_code":110,"error_msg":"Access token invalid or no longer valid"})"};
    }
    // A limit refusal is sent only once the token check passes, and takes precedence over the
    // empty-picture errors.
    if (refusal) return *refusal;
    if (endpoint == Endpoint::faceMatch) {
        if (emptyPicture) {
            return {200, R"({"error_code":222001,"error_msg":"param[] is null","log_id":2659027871,"timestamp":1527231061,"cached":0,"result":null})"};
        }
        return {200, faceMatchSuccess()};
    }
    if (emptyPicture) {
        return {200, R"({"log_id":1410600654088225875,"error_code":216101,"error_msg":"not enough param"})"};
    }
    return {200, endpoint == Endpoint::generalText ? generalTextSuccess() : licensePlateSuccess()};
}

// ---- Pacing and injected failures ----
void VisionStandIn::setRequestsPerSecondLimit(int perSecond) {
    std::lock_guard lock(mutex_);
    // Zero or less turns the limit off; injected failures still apply.
    perSecondLimit_ = perSecond;
}

void VisionStandIn::inject(Endpoint endpoint, std::vector<Injected> failures) {
    std::lock_guard lock(mutex_);
    // Appended after any still pending; pacedAnswer takes one per request to the endpoint, oldest
    // first.
    for (Injected failure : failures) injected_.emplace_back(endpoint, failure);
}

std::size_t VisionStandIn::mostRequestsInOneSecond() const {
    std::lock_guard lock(mutex_);
    std::size_t most = 0;
    std::size_t first = 0;
    for (std::size_t last = 0; last < pictureReceiptsMs_.size(); ++last) {
        while (pictureReceiptsMs_[last] - pictureReceiptsMs_[first] >= 1000) ++first;
        most = std::max(most, last - first + 1);
    }
    return most;
}

std::size_t VisionStandIn::requestsOverLimit() const {
    std::lock_guard lock(mutex_);
    return overLimit_;
}

std::optional<VisionStandIn::Injected> VisionStandIn::pacedAnswer(Endpoint endpoint) {
    // Token requests are neither counted nor paced.
    if (endpoint == Endpoint::token) return std::nullopt;
    const long long now = monotonicMs();
    // Every picture request's time is kept, including those then refused, so refusals count toward
    // later windows.
    pictureReceiptsMs_.push_back(now);
    auto it = std::find_if(injected_.begin(), injected_.end(), [endpoint](const auto& i) { return i.first == endpoint; });
    // Injected failures take precedence over the rate limit and are used up one per request.
    if (it != injected_.end()) {
        const Injected answer = it->second;
        injected_.erase(it);
        return answer;
    }
    if (perSecondLimit_ <= 0) return std::nullopt;
    // Counts receipts younger than 1000 ms, this one included. With a limit of 2, a third request
    // within the same second is refused and counted in overLimit_.
    const auto withinSecond = std::count_if(pictureReceiptsMs_.rbegin(), pictureReceiptsMs_.rend(),
                                            [now](long long at) { return now - at < 1000; });
    if (withinSecond <= perSecondLimit_) return std::nullopt;
    ++overLimit_;
    return Injected::rateLimited;
}
// ---- end of pacing and injected failures ----

}  // namespace vd::test
