#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "common/Text.h"
#include "http/HttpClient.h"

namespace vd {

// Paths of the service's endpoints on its host.
inline constexpr std::string_view kTokenPath = "/oauth/2.0/token";
inline constexpr std::string_view kFaceMatchPath = "/rest/2.0/face/v3/match";
inline constexpr std::string_view kGeneralTextPath = "/rest/2.0/ocr/v1/general_basic";
inline constexpr std::string_view kLicensePlatePath = "/rest/2.0/ocr/v1/license_plate";

// The client of the cloud vision service. Every operation is one synchronous HTTPS exchange through
// `http` and returns the reply text (GBK), the empty text when nothing was received; transportCause()
// then tells why the reply is missing or cut short.
class VisionApiClient {
public:
    // The built-in host, keys and the system's trusted certificates (and visionTrustedCaFile(), when set).
    VisionApiClient();
    // Another host ("127.0.0.1:PORT") whose certificate is signed by the CA in `trustAnchorFile`.
    VisionApiClient(std::string_view host, std::string_view trustAnchorFile);
    // Another host with other keys; an empty `trustAnchorFile` trusts the system's certificates only.
    VisionApiClient(std::string_view host, std::string_view apiKey, std::string_view secretKey,
                    std::string_view trustAnchorFile);
    ~VisionApiClient();
    VisionApiClient(const VisionApiClient& other);
    VisionApiClient& operator=(const VisionApiClient&) = delete;

    // A new client with a copy of the HTTP client and of the token.
    std::unique_ptr<VisionApiClient> copy() const;

    // "1" when the reply's top-level member access_token is a non-empty text string, which is then
    // stored in `accessToken`; otherwise the reply text, and `accessToken` stays as it was.
    Text fetchAccessToken();
    // matchFaces and recognize renew a refused token once (error 110 or 111) and repeat the request
    // once; the reply returned is the last one.
    Text matchFaces(const ByteArray& firstPicture, const ByteArray& secondPicture);
    // `endpointUrl` without query, e.g. endpointUrl(kGeneralTextPath).
    Text recognize(const ByteArray& picture, std::string_view endpointUrl);

    // May be called from another thread while an exchange runs: it ends with the empty reply at
    // once, and so do later ones (HttpClient::abortTransfer).
    void abortTransfer() const { http.abortTransfer(); }

    // Why the last operation's exchange got no full reply; None when it was answered.
    TransferCause transportCause() const { return http.failureCause(); }

    // "https://" + host + path.
    Text endpointUrl(std::string_view path) const;
    const Text& host() const { return host_; }
    const Text& apiKey() const { return apiKey_; }

    // The host of every endpoint and the keys of later token requests (instead of the built-in ones).
    void setAccount(std::string_view host, std::string_view apiKey, std::string_view secretKey);
    // On at first. A caller that paces its requests itself turns it off and renews the token itself,
    // so that no request goes out that it did not pace.
    void setTokenRenewal(bool on) { renewsToken_ = on; }

    HttpClient http;
    Text accessToken;

private:
    // Runs `exchange`; when its reply refuses the access token, fetches a new one and runs it once more.
    Text withTokenRenewal(const std::function<Text()>& exchange);

    Text host_;
    Text apiKey_;
    Text secretKey_;
    bool renewsToken_ = true;
};

}  // namespace vd
