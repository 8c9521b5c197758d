/*
 * Wraps each service operation in one exchange through the shared HttpClient. fetchAccessToken
 * stores a token that later request URLs read from accessToken. matchFaces and recognize build
 * their body once, then let withTokenRenewal run the exchange and, when the reply refuses the
 * token, fetch a new one and run it again. The host and keys held here decide every URL and token
 * request.
 */
#include "vision/VisionApiClient.h"

#include <optional>
#include <utility>

#include "common/TextSearch.h"
#include "json/JsonDocument.h"
#include "vision/RequestBodies.h"
#include "vision/ServiceConfig.h"
#include "vision/TokenRenewal.h"

namespace vd {
namespace {

// A non-empty text string at the reply's top-level member access_token, or nothing.
std::optional<Text> tokenOf(const Text& reply) {
    // Any parse failure, wrong type or empty string yields nothing, so fetchAccessToken keeps the
    // old token.
    JsonDocument doc;
    if (!doc.parse(reply)) return std::nullopt;
    if (doc.typeOf("access_token") != JsonDocument::kTypeString) return std::nullopt;
    Text token = doc.getText("access_token");
    if (token.empty()) return std::nullopt;
    return token;
}

}  // namespace

VisionApiClient::VisionApiClient()
    : host_(visionApiHost()), apiKey_(visionApiKey()), secretKey_(visionSecretKey()) {
    if (!visionTrustedCaFile().empty()) http.setTrustedCaFile(Text(visionTrustedCaFile()));
}

VisionApiClient::VisionApiClient(std::string_view host, std::string_view trustAnchorFile)
    : VisionApiClient(host, visionApiKey(), visionSecretKey(), trustAnchorFile) {}

VisionApiClient::VisionApiClient(std::string_view host, std::string_view apiKey, std::string_view secretKey,
                                 std::string_view trustAnchorFile)
    : host_(host), apiKey_(apiKey), secretKey_(secretKey) {
    if (!trustAnchorFile.empty()) http.setTrustedCaFile(Text(trustAnchorFile));
}

VisionApiClient::~VisionApiClient() = default;

// renewsToken_ is not copied, so a copy starts with token renewal on whatever the source's
// setting.
VisionApiClient::VisionApiClient(const VisionApiClient& other)
    : http(other.http),
      accessToken(other.accessToken),
      host_(other.host_),
      apiKey_(other.apiKey_),
      secretKey_(other.secretKey_) {}

std::unique_ptr<VisionApiClient> VisionApiClient::copy() const { return std::make_unique<VisionApiClient>(*this); }

Text VisionApiClient::fetchAccessToken() {
    Text url = endpointUrl(kTokenPath);
    url += "?grant_type=client_credentials&client_id=";
    url += apiKey_;
    url += "&client_secret=";
    url += secretKey_;
    http.open("GET", url);
    http.send();
    Text reply = http.responseText();
    // A text search first spares the JSON parse for replies that do not name access_token; such
    // replies are returned as they are.
    if (findText(reply, "access_token") < 1) return reply;
    std::optional<Text> token = tokenOf(reply);
    if (!token) return reply;
    accessToken = std::move(*token);
    // "1" is the success mark that withTokenRenewal tests for.
    return "1";
}

Text VisionApiClient::matchFaces(const ByteArray& firstPicture, const ByteArray& secondPicture) {
    const Text body = faceMatchBody(firstPicture, secondPicture);
    // The lambda reads accessToken each time it runs, so the repeat after a renewal sends the new
    // token with the same body.
    return withTokenRenewal([&] {
        http.open("POST", endpointUrl(kFaceMatchPath) + "?access_token=" + accessToken);
        http.setContentType("application/json");
        http.send(body);
        return http.responseText();
    });
}

Text VisionApiClient::recognize(const ByteArray& picture, std::string_view endpointUrl) {
    const Text body = recognitionBody(picture);
    return withTokenRenewal([&] {
        http.open("POST", Text(endpointUrl) + "?access_token=" + accessToken);
        http.send(body);
        return http.responseText();
    });
}

Text VisionApiClient::withTokenRenewal(const std::function<Text()>& exchange) {
    Text reply = exchange();
    // A token the service no longer takes (expired after 30 days, or revoked): one new token and
    // one repeat, as the service's own SDKs do; a second refusal is the caller's to show.
    if (renewsToken_ && rejectsAccessToken(reply) && fetchAccessToken() == "1") reply = exchange();
    return reply;
}

void VisionApiClient::setAccount(std::string_view host, std::string_view apiKey, std::string_view secretKey) {
    // The stored accessToken is left as it is.
    host_ = Text(host);
    apiKey_ = Text(apiKey);
    secretKey_ = Text(secretKey);
}

// host_ has no scheme and each path starts with '/', so the two join without a separator.
Text VisionApiClient::endpointUrl(std::string_view path) const { return "https://" + host_ + Text(path); }

}  // namespace vd
