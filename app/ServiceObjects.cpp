/*
 * Makes and destroys the service objects in AppState and runs the token step that marks the window
 * caption as connected or disconnected. connectToService sends fetchAccessToken through
 * exchangeWithService, then on the GUI thread applies showConnectionResult before the optional
 * continuation.
 */
#include "app/ServiceObjects.h"

#include <string_view>
#include <utility>

#include "app/Messages.h"
#include "app/ServiceExchange.h"

namespace vd {

void createGlobalObjects(AppState& state, const VisionClientFactory& makeVisionClient) {
    state.visionClient = makeVisionClient ? makeVisionClient() : std::make_unique<VisionApiClient>();
    state.jsonDoc = std::make_unique<JsonDocument>();
}

void showConnectionResult(App& app, const Text& result) {
    // Only the exact text "1" counts as connected; any other reply, including the empty text given
    // when there is no client, gets the disconnected suffix and the message box.
    if (result == "1") {
        app.window.setCaption(app.window.caption() + kConnectedSuffix);
        return;
    }
    app.window.setCaption(app.window.caption() + kDisconnectedSuffix);
    showMessage("服务器授权失败！请检查API KEY");
}

void replaceConnectionSuffix(App& app, const Text& result) {
    Text caption = app.window.caption();
    // Both suffixes are tried in turn, so a caption ending in either loses it before the new one
    // is appended; a caption with neither keeps its whole text.
    for (const std::string_view suffix : {std::string_view(kConnectedSuffix), std::string_view(kDisconnectedSuffix)}) {
        if (caption.ends_with(suffix)) caption.resize(caption.size() - suffix.size());
    }
    app.window.setCaption(caption + (result == "1" ? kConnectedSuffix : kDisconnectedSuffix));
}

void connectToService(App& app, std::function<void(const Text& result)> then) {
    exchangeWithService(
        app, [](VisionApiClient& client) { return client.fetchAccessToken(); },
        [&app, then = std::move(then)](const Text& result) {
            showConnectionResult(app, result);
            if (then) then(result);
        });
}

void destroyVisionClient(AppState& state) { state.visionClient.reset(); }

void destroyJsonDocument(AppState& state) { state.jsonDoc.reset(); }

}  // namespace vd
