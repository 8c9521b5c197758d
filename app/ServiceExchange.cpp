#include "app/ServiceExchange.h"

#include <memory>
#include <utility>

#include "app/TransportCauseNotice.h"

namespace vd {

void exchangeWithService(App& app, std::function<Text(VisionApiClient&)> exchange, std::function<void(const Text& reply)> show) {
    VisionApiClient* client = app.state.visionClient.get();
    if (client == nullptr) {
        show(Text{});
        return;
    }
    app.window.setAbandonHandler([client] { client->abortTransfer(); });
    struct Outcome {
        Text reply;
        TransferCause cause = TransferCause::None;
    };
    // Written by the worker, read by the done step after the worker has been joined.
    auto outcome = std::make_shared<Outcome>();
    app.window.runInBackground(
        [client, outcome, exchange = std::move(exchange)] {
            outcome->reply = exchange(*client);
            outcome->cause = client->transportCause();
        },
        // The cause is in the status line before the reply's panels or message box appear.
        [&window = app.window, outcome, show = std::move(show)] {
            showTransportCause(window, outcome->cause);
            show(outcome->reply);
        });
}

}  // namespace vd
