#include "platform/Notifications.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <memory>

namespace folivo {

namespace {

// How long a worker waits for the main thread to take a notification before it
// sends it itself. A main thread running its event loop answers at once; this
// only bounds the wait when it runs none (the command line waiting for its
// export thread), where a blocking hand-over would never return.
constexpr int kMainThreadWaitMs = 2000;

struct HandOver {
    std::atomic<bool> taken{false};
    QSemaphore done;
};

void sendOnSessionBus(const DesktopNotification& notification)
{
    sendDesktopNotification(QDBusConnection::sessionBus(), notification);
}

} // namespace

void sendDesktopNotification(const QDBusConnection& connection,
                             const DesktopNotification& notification)
{
    if (!connection.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("sound-name"), QStringLiteral("message-new-instant")}};
    call << notification.applicationName << uint(0) << QStringLiteral("com.velturn.folivo")
         << notification.title << notification.text << QStringList() << hints << int(-1);
    // Asynchronous: nothing here waits for the server, so a missing or hung one
    // never holds up the caller. The answer (an id) is of no use and is dropped.
    connection.asyncCall(call);
}

void postDesktopNotification(const DesktopNotification& notification)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        sendOnSessionBus(notification);
        return;
    }
    // Whoever claims the hand-over first sends, so the notification goes out once.
    auto handOver = std::make_shared<HandOver>();
    QMetaObject::invokeMethod(
        app,
        [handOver, notification] {
            if (!handOver->taken.exchange(true))
                sendOnSessionBus(notification);
            handOver->done.release();
        },
        Qt::QueuedConnection);
    if (!handOver->done.tryAcquire(1, kMainThreadWaitMs) && !handOver->taken.exchange(true))
        sendOnSessionBus(notification);
}

} // namespace folivo
