#pragma once

#include <QDBusConnection>
#include <QString>

namespace folivo {

struct DesktopNotification {
    QString applicationName;
    QString title;
    QString text;
};

// Asks the org.freedesktop.Notifications server on connection to show the
// notification with the default message sound. Does not wait for an answer, so
// a missing or silent server costs nothing; a disconnected connection is ignored.
void sendDesktopNotification(const QDBusConnection& connection,
                             const DesktopNotification& notification);

// sendDesktopNotification on the session bus, on the main thread. From another
// thread the caller waits until the main thread has sent it; when the main thread
// does not take it up soon (it runs no event loop, or is stuck), the caller sends
// it itself, which D-Bus allows from any thread.
void postDesktopNotification(const DesktopNotification& notification);

} // namespace folivo
