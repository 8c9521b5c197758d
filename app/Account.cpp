/*
 * Ties the user's saved account to the program's vision client and to the account dialog. At
 * start, loadSaved asks the secret store for both keys and waits off the GUI thread for an answer
 * or the time limit. It then hands the result to use, which falls back to the built-in keys and
 * host. The dialog's test, save and delete buttons run testConnection, save and deleteSaved; save
 * and delete each chain two store calls whose answers arrive as callbacks. current_ and
 * builtInHost_ are the state these steps share, and builtInHost_ is set only when loadSaved runs.
 */
#include "app/Account.h"

#include <condition_variable>
#include <mutex>
// The durations without <chrono>, whose C++20 part cannot be compiled with the GBK character set.
#include <thread>
#include <utility>

#include "app/ServiceExchange.h"
#include "app/ServiceObjects.h"
#include "json/JsonDocument.h"
#include "platform/gui/Settings.h"
#include "vision/ServiceConfig.h"

namespace vd {
namespace {

// How long the start waits for the secret store (a locked keyring may ask the user to unlock it);
// then the built-in keys are used and a later answer is ignored.
constexpr std::chrono::seconds kStoreWait{30};

// Opened by whichever comes first: the store's answer or the window's end.
class Gate {
public:
    // Sets the flag under the lock and notifies after releasing it. Once open, the gate stays
    // open, so a wait begun later returns at once.
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void wait(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        // The predicate guards against spurious wake-ups. The call returns when open_ is true or
        // when the limit runs out, and the caller does not learn which.
        opened_.wait_for(lock, limit, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

bool hasKeys(const platform::AccountFields& fields) { return !fields.apiKey.empty() && !fields.secretKey.empty(); }

// Gives the member's text only when the reply parses as JSON and the member is a string. A
// non-JSON reply, a missing member or a member of another type gives an empty Text.
Text tokenError(const Text& reply, std::string_view member) {
    JsonDocument doc;
    if (!doc.parse(reply) || doc.typeOf(member) != JsonDocument::kTypeString) return {};
    return doc.getText(member);
}

}  // namespace

bool saysKeyIsWrong(const Text& reply) { return tokenError(reply, "error") == "invalid_client"; }

Text connectionTestNotice(const Text& result, const Text& host) {
    // The result "1" counts as success and an empty result as no answer from the host. For
    // example, a reply {"error":"invalid_client","error_description":"unknown client id"} becomes
    // kNoticeWrongKey followed by "unknown client id".
    if (result == "1") return kNoticeConnected;
    if (result.empty()) return kNoticeUnreachable + host;
    if (saysKeyIsWrong(result)) return kNoticeWrongKey + tokenError(result, "error_description");
    return kNoticeUnexpected;
}

Account::Account(App& app)
    : app_(app), dialog_(std::make_unique<platform::AccountDialog>(app.window)), store_(kSecretService) {
    // The handlers capture this; dialog_ is owned by this object, so the dialog goes away with it.
    dialog_->setTestHandler([this] { testConnection(); });
    dialog_->setSaveHandler([this] { save(); });
    dialog_->setDeleteHandler([this] { deleteSaved(); });
}

Account::~Account() = default;

void Account::loadSaved(std::function<void()> then) {
    // Without a vision client, builtInHost_ stays empty and use leaves the client as it is.
    if (app_.state.visionClient) builtInHost_ = app_.state.visionClient->host();
    // A host saved in the settings file wins. The keys start empty, which use reads as the
    // built-in keys.
    current_ = {{}, {}, platform::Settings::value(kHostSetting)};
    if (current_.host.empty()) current_.host = builtInHost_;
    // Filled by the store's answers on the GUI thread, until the done step has taken it.
    struct Saved {
        Gate answered;
        Text apiKey;
        Text secretKey;
        bool taken = false;
    };
    // Shared, so that the store callbacks, the background wait and done all keep the struct alive
    // however late an answer comes. taken makes any answer after done has run change nothing.
    auto saved = std::make_shared<Saved>();
    store_.read(kApiKeySecret, [this, saved](const platform::SecretResult& apiKey) {
        // A failed api key read ends the read at once; the secret key is asked for only after the
        // api key has arrived.
        if (saved->taken || apiKey.outcome != platform::SecretResult::Outcome::done) {
            saved->answered.open();
            return;
        }
        saved->apiKey = apiKey.value;
        store_.read(kSecretKeySecret, [saved](const platform::SecretResult& secretKey) {
            if (!saved->taken && secretKey.outcome == platform::SecretResult::Outcome::done) saved->secretKey = secretKey.value;
            saved->answered.open();
        });
    });
    // The window takes no input until the store has answered, and stays serviced meanwhile.
    app_.window.setAbandonHandler([saved] { saved->answered.open(); });
    auto done = [this, saved, then = std::move(then)] {
        saved->taken = true;
        // The keys are taken as a pair or not at all. If only the api key has arrived, for example
        // after a timeout between the two reads, current_ keeps empty keys and the built-in ones
        // are used.
        if (!saved->apiKey.empty() && !saved->secretKey.empty()) {
            current_.apiKey = saved->apiKey;
            current_.secretKey = saved->secretKey;
        }
        use(current_);
        if (then) then();
    };
    // If runInBackground does not start the wait, done runs at once with whatever the store has
    // given so far.
    if (!app_.window.runInBackground([saved] { saved->answered.wait(kStoreWait); }, done)) done();
}

void Account::afterStartConnection(const Text& result) {
    // openedAfterStart_ is only ever set, so the dialog opens at most once per run even if several
    // start replies say the key is wrong.
    if (openedAfterStart_ || !saysKeyIsWrong(result)) return;
    openedAfterStart_ = true;
    openDialog();
}

void Account::openDialog() { dialog_->open(current_); }

void Account::use(const platform::AccountFields& fields) {
    if (!app_.state.visionClient) return;
    // Own keys are used only as a pair: an api key with an empty secret key sends both built-in
    // keys. An empty host means builtInHost_.
    const bool own = hasKeys(fields);
    app_.state.visionClient->setAccount(fields.host.empty() ? builtInHost_ : fields.host, own ? fields.apiKey : Text(visionApiKey()),
                                        own ? fields.secretKey : Text(visionSecretKey()));
}

void Account::testConnection() {
    platform::AccountFields fields = dialog_->fields();
    // Checked before the client, so the missing-keys notice shows even without a client.
    if (!hasKeys(fields)) {
        dialog_->setNotice(kNoticeMissingKeys);
        return;
    }
    if (!app_.state.visionClient) return;
    if (fields.host.empty()) fields.host = builtInHost_;
    // A client of its own, so that the program's token stays as it is.
    std::shared_ptr<VisionApiClient> probe = app_.state.visionClient->copy();
    probe->setAccount(fields.host, fields.apiKey, fields.secretKey);
    auto result = std::make_shared<Text>();
    // Replaces the window's abandon handler, so abandoning the test aborts the probe's transfer
    // and not the program client's.
    app_.window.setAbandonHandler([probe] { probe->abortTransfer(); });
    // The first lambda fetches in the background and writes the shared result; the second reads it
    // on completion and ends the testing state. Both capture probe, so the copy lives until the
    // notice is shown.
    const bool started = app_.window.runInBackground([probe, result] { *result = probe->fetchAccessToken(); },
                                                     [this, probe, result, host = fields.host] {
                                                         dialog_->setTesting(false);
                                                         dialog_->setNotice(connectionTestNotice(*result, host));
                                                     });
    // A false start means the window did not take the background job. The testing state is set
    // only after a successful start, so it is never left on.
    if (!started) {
        dialog_->setNotice(kNoticeBusy);
        return;
    }
    dialog_->setTesting(true);
    dialog_->setNotice(kNoticeTesting);
}

void Account::save() {
    platform::AccountFields fields = dialog_->fields();
    if (!hasKeys(fields)) {
        dialog_->setNotice(kNoticeMissingKeys);
        return;
    }
    // An empty host field is saved as the built-in host, which then removes the host setting
    // below.
    if (fields.host.empty()) fields.host = builtInHost_;
    dialog_->setTesting(true);
    // Runs on every outcome. The fields become current_ and go to the client even when the store
    // failed, so the account is then used for this run only; refreshToken afterwards fetches a
    // token with them.
    auto finish = [this, fields](bool stored) {
        dialog_->setTesting(false);
        current_ = fields;
        use(current_);
        if (stored) {
            // Only a host that differs from the built-in one is kept in the settings file;
            // loadSaved falls back to builtInHost_ when none is stored.
            if (fields.host == builtInHost_) platform::Settings::remove(kHostSetting);
            else platform::Settings::setValue(kHostSetting, fields.host);
            dialog_->close();
        } else {
            dialog_->setNotice(kNoticeNoStore);
        }
        refreshToken();
    };
    store_.write(kApiKeySecret, fields.apiKey, [this, fields, finish](const platform::SecretResult& apiKey) {
        if (apiKey.outcome != platform::SecretResult::Outcome::done) {
            // A failed api key write skips the secret key write.
            finish(false);
            return;
        }
        store_.write(kSecretKeySecret, fields.secretKey, [finish](const platform::SecretResult& secretKey) {
            finish(secretKey.outcome == platform::SecretResult::Outcome::done);
        });
    });
}

void Account::deleteSaved() {
    platform::Settings::remove(kHostSetting);
    // The client and the dialog switch to the built-in account at once, before the store has
    // answered.
    current_ = {{}, {}, builtInHost_};
    use(current_);
    dialog_->open(current_);
    store_.remove(kApiKeySecret, [this](const platform::SecretResult& apiKey) {
        // Any outcome other than noStore counts as an answer; kNoticeDeleted needs both calls to
        // have one.
        const bool answered = apiKey.outcome != platform::SecretResult::Outcome::noStore;
        store_.remove(kSecretKeySecret, [this, answered](const platform::SecretResult& secretKey) {
            const bool bothAnswered = answered && secretKey.outcome != platform::SecretResult::Outcome::noStore;
            dialog_->setNotice(bothAnswered ? kNoticeDeleted : kNoticeNoStore);
        });
    });
}

void Account::refreshToken() {
    // Fetches a token through exchangeWithService with the program's client and passes the reply
    // to replaceConnectionSuffix.
    exchangeWithService(app_, [](VisionApiClient& client) { return client.fetchAccessToken(); },
                        [this](const Text& result) { replaceConnectionSuffix(app_, result); });
}

}  // namespace vd
