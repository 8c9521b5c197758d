#include "platform/gui/ScreenshotPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>
#include <utility>

#include "platform/gui/PngBytes.h"

namespace vd::platform {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Waits for the Response signal of one portal request and hands its outcome on, once.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    // A child of the window: a request still unanswered when the window goes goes with it.
    PortalRequest(QWidget* owner, CaptureDone done) : QObject(owner), owner_(owner), done_(std::move(done)) {}

    void start() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            finish({});
            return;
        }
        const QString token = QStringLiteral("visiondesk%1").arg(QRandomGenerator::global()->generate());
        // The portal names the request object after the caller's unique name and the token; listening
        // before the call leaves no gap in which the answer could pass unheard.
        QString sender = bus.baseService().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        listenAt(kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                           QStringLiteral("Screenshot"));
        const QVariantMap options{{QStringLiteral("handle_token"), token},
                                  {QStringLiteral("interactive"), true},
                                  {QStringLiteral("modal"), true}};
        call << QString() << options;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
            answered->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *answered;
            if (reply.isError()) {
                finish({});
                return;
            }
            // Older portals choose the request object's path themselves.
            if (reply.value().path() != listening_) listenAt(reply.value().path());
        });
    }

public slots:
    void response(uint code, const QVariantMap& results) {
        if (code == 1) {
            finish({CapturedPicture::Result::Cancelled, {}});
            return;
        }
        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        ByteArray png;
        if (code == 0 && uri.isLocalFile()) png = pngBytes(QImage(uri.toLocalFile()));
        finish(png.empty() ? CapturedPicture{} : CapturedPicture{CapturedPicture::Result::Taken, std::move(png)});
    }

private:
    void listenAt(const QString& path) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!listening_.isEmpty())
            bus.disconnect(kPortalService, listening_, kRequestInterface, QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
        listening_ = path;
        bus.connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
    }

    void finish(const CapturedPicture& picture) {
        if (finished_) return;
        finished_ = true;
        if (!listening_.isEmpty())
            QDBusConnection::sessionBus().disconnect(kPortalService, listening_, kRequestInterface, QStringLiteral("Response"), this,
                                                     SLOT(response(uint, QVariantMap)));
        // Always later than the call that started the request, on the GUI thread.
        if (owner_ != nullptr) {
            QTimer::singleShot(0, owner_, [done = std::move(done_), picture] {
                if (done) done(picture);
            });
        }
        deleteLater();
    }

    QPointer<QWidget> owner_;
    CaptureDone done_;
    QString listening_;
    bool finished_ = false;
};

}  // namespace

void captureThroughPortal(QWidget* owner, CaptureDone done) { (new PortalRequest(owner, std::move(done)))->start(); }

}  // namespace vd::platform

#include "ScreenshotPortal.moc"
