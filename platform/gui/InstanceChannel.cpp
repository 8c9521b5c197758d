/*
 * Keeps one running program per user and session. The first start listens on a local socket whose
 * path socketPath builds from the runtime folder, the user id and the session. Later starts call
 * passToRunning, which sends their request line and waits for an "ok" reply. The listening side
 * answers each line with "ok", closes the connection and then runs the handler on the GUI thread.
 */
#include "platform/gui/InstanceChannel.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <utility>

namespace vd::platform {

namespace {

// Longest request line read from a client; a longer one is refused.
constexpr qint64 kMaxRequest = 256;
// Each blocking wait in passToRunning has this limit on its own, so a slow peer can make the whole
// hand-over take several times as long.
constexpr int kAnswerMilliseconds = 5000;

// Characters other than letters, digits, underscore, dot and hyphen become underscores to keep the
// file name usable; e.g. DISPLAY ":0" gives "_0". If all three variables are unset, the session
// part is empty.
QString sessionName() {
    QString session = qEnvironmentVariable("XDG_SESSION_ID");
    if (session.isEmpty()) session = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (session.isEmpty()) session = qEnvironmentVariable("DISPLAY");
    session.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return session;
}

}  // namespace

struct InstanceChannel::Impl {
    QLocalServer server;
    std::function<void(const std::string&)> handler;
};

InstanceChannel::InstanceChannel() : impl_(std::make_unique<Impl>()) {}

InstanceChannel::~InstanceChannel() = default;

std::string InstanceChannel::socketPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
    const QString name = QStringLiteral("vision-desk-%1-%2.socket").arg(::getuid()).arg(sessionName());
    return QDir(folder).filePath(name).toStdString();
}

bool InstanceChannel::passToRunning(const std::string& request) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath()));
    if (!socket.waitForConnected(kAnswerMilliseconds)) return false;
    socket.write(QByteArray::fromStdString(request + "\n"));
    if (!socket.waitForBytesWritten(kAnswerMilliseconds)) return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerMilliseconds)) return false;
    }
    // Anything other than the line ok, such as a connection closed without a reply, counts as not
    // handed over.
    return socket.readLine().trimmed() == "ok";
}

bool InstanceChannel::listen(std::function<void(const std::string&)> handler) {
    impl_->handler = std::move(handler);
    QLocalServer& server = impl_->server;
    // Only the same user may connect to the socket.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = QString::fromStdString(socketPath());
    // If binding fails, a probe checks whether a live program answers within one second. Only a
    // socket nobody answers on is removed before the second try.
    if (!server.listen(path)) {
        // A socket left behind by a program that ended without closing it: nobody answers there.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(1000)) return false;
        QLocalServer::removeServer(path);
        if (!server.listen(path)) return false;
    }
    QObject::connect(&server, &QLocalServer::newConnection, &server, [this] {
        while (QLocalSocket* client = impl_->server.nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
                if (!client->canReadLine()) {
                    // A partial line waits for more data, unless more than the limit has already
                    // arrived without a newline; then the client is dropped.
                    if (client->bytesAvailable() > kMaxRequest) client->abort();
                    return;
                }
                const std::string request = client->readLine(kMaxRequest).trimmed().toStdString();
                // The reply goes out before the handler runs, so a slow handler does not hold up
                // the second start.
                client->write("ok\n");
                client->flush();
                client->disconnectFromServer();
                if (impl_->handler) impl_->handler(request);
            });
        }
    });
    return true;
}

}  // namespace vd::platform
