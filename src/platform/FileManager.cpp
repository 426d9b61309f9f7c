/*
 * Talks to a file manager over the freedesktop FileManager1 D-Bus interface. revealInFileManager
 * sends ShowItems asynchronously and opens the containing folder instead when there is no bus or
 * the call fails or times out. showFolderInFileManager sends ShowFolders with no fallback.
 * fileManagerAvailable tells whether a file manager can answer.
 */
#include "platform/FileManager.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace folivo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");

QDBusMessage fileManagerCall(const QString& method)
{
    // The service, the interface and the object path all use the one name, the path in slash form.
    return QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"),
                                          kService, method);
}

} // namespace

void revealInFileManager(const QString& path, const QDBusConnection& connection,
                         std::function<void(const QString& folder)> openFolder)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    // Copied into the reply lambda, so the fallback outlives this function together with the
    // folder and openFolder it holds.
    auto fallback = [folder, openFolder = std::move(openFolder)] {
        if (openFolder)
            openFolder(folder);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    if (!connection.isConnected()) {
        fallback();
        return;
    }
    QDBusMessage call = fileManagerCall(QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, sent here as an empty string.
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)}
         << QString();
    // A bus without a file manager answers at once with an error; one that hangs is given
    // a few seconds before the folder is opened instead.
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call, 5000));
    // The watcher has no parent and deletes itself after any reply. A timeout also ends as an
    // error and so takes the fallback.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback](QDBusPendingCallWatcher* self) {
                         if (self->isError())
                             fallback();
                         self->deleteLater();
                     });
}

void showFolderInFileManager(const QString& folder, const QDBusConnection& connection)
{
    if (!connection.isConnected())
        return;
    QDBusMessage call = fileManagerCall(QStringLiteral("ShowFolders"));
    call << QStringList{QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath())
                            .toString(QUrl::FullyEncoded)}
         << QString();
    // The reply is never awaited, so a failure has no effect here.
    connection.asyncCall(call);
}

bool fileManagerAvailable(const QDBusConnection& connection)
{
    QDBusConnectionInterface* bus = connection.isConnected() ? connection.interface() : nullptr;
    if (!bus)
        return false;
    if (bus->isServiceRegistered(kService))
        return true;
    // A service that is not running may still be listed as startable by the bus; an invalid reply
    // counts as unavailable.
    const QDBusReply<QStringList> startable = bus->activatableServiceNames();
    return startable.isValid() && startable.value().contains(kService);
}

} // namespace folivo
