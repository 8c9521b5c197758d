/*
 * Sends a single Notify call on the session bus without waiting for the reply, using the desktop
 * entry id as both the icon and the desktop-entry hint.
 */
#include "platform/gui/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

#include "platform/gui/GuiRuntime.h"
#include "platform/gui/QtText.h"

namespace vd::platform {

void notifyDesktop(const Text& summary, const Text& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntryId)}};
    // Notify's arguments in order: application name, 0 for a new notification rather than a
    // replacement, icon, summary, body, no actions, hints, and -1 for the server's default
    // timeout.
    call << QStringLiteral("vision-desk") << 0u << QString::fromLatin1(kDesktopEntryId) << toQString(summary) << toQString(body) << QStringList()
         << hints << -1;
    call.setAutoStartService(true);
    bus.send(call);
}

}  // namespace vd::platform
