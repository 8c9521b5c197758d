/*
 * Puts SecretStore on top of QtKeychain jobs. Each read, write or remove creates a job for the
 * store's service name, and Impl::run sets its key, starts it and turns its finished signal into a
 * SecretResult for the caller's callback. Every such connection has Impl's context object as its
 * receiver, so destroying the store drops answers still pending. readSecretAndWait runs one read
 * inside a local event loop that a timer bounds.
 */
#include "platform/gui/SecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <qt6keychain/keychain.h>
#include <utility>

#include "platform/gui/QtText.h"

namespace vd::platform {

struct SecretStore::Impl {
    QString service;
    QObject context;  // its end disconnects the answers of jobs still under way

    void run(QKeychain::Job* job, std::string_view name, std::function<void(const SecretResult&)> done) {
        job->setAutoDelete(true);
        // Never the library's plain-file store.
        job->setInsecureFallback(false);
        job->setKey(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        // The receiver is context, so when Impl is destroyed with the store the connection goes
        // too and done is never called.
        QObject::connect(job, &QKeychain::Job::finished, &context, [done = std::move(done)](QKeychain::Job* finished) {
            SecretResult result;
            // Every error other than EntryNotFound becomes noStore.
            switch (finished->error()) {
                case QKeychain::NoError:
                    result.outcome = SecretResult::Outcome::done;
                    // Only a read job carries a value; write and delete results leave value empty.
                    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) result.value = fromQString(read->textData());
                    break;
                case QKeychain::EntryNotFound: result.outcome = SecretResult::Outcome::notFound; break;
                default: result.outcome = SecretResult::Outcome::noStore; break;
            }
            if (done) done(result);
        });
        job->start();
    }
};

SecretStore::SecretStore(std::string_view service) : impl_(std::make_unique<Impl>()) {
    impl_->service = QString::fromUtf8(service.data(), static_cast<qsizetype>(service.size()));
}

SecretStore::~SecretStore() = default;

void SecretStore::read(std::string_view name, std::function<void(const SecretResult&)> done) {
    impl_->run(new QKeychain::ReadPasswordJob(impl_->service), name, std::move(done));
}

void SecretStore::write(std::string_view name, const Text& value, std::function<void(const SecretResult&)> done) {
    auto* job = new QKeychain::WritePasswordJob(impl_->service);
    job->setTextData(toQString(value));
    impl_->run(job, name, std::move(done));
}

void SecretStore::remove(std::string_view name, std::function<void(const SecretResult&)> done) {
    impl_->run(new QKeychain::DeletePasswordJob(impl_->service), name, std::move(done));
}

SecretResult readSecretAndWait(std::string_view service, std::string_view name, int limitMs) {
    static int argc = 1;
    static char programName[] = "vision-desk";
    static char* argv[] = {programName, nullptr};
    // This is a function-local static, so at most one QCoreApplication is created per process, and
    // only when none exists yet; it is never deleted.
    static QCoreApplication* runTime = QCoreApplication::instance() != nullptr ? nullptr : new QCoreApplication(argc, argv);
    (void)runTime;
    SecretResult answer;
    QEventLoop loop;
    SecretStore store(service);
    store.read(name, [&](const SecretResult& result) {
        answer = result;
        loop.quit();
    });
    // If the store has not answered within limitMs, the loop ends with answer still at its
    // default, noStore; store then goes out of scope, so a late answer is dropped.
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return answer;
}

}  // namespace vd::platform
