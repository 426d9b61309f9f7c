#include "platform/FileManager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace folivo {

void revealInFileManager(const QString& path, const QDBusConnection& connection,
                         std::function<void(const QString& folder)> openFolder)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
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
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)}
         << QString();
    // A bus without a file manager answers at once with an error; one that hangs is given
    // a few seconds before the folder is opened instead.
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback](QDBusPendingCallWatcher* self) {
                         if (self->isError())
                             fallback();
                         self->deleteLater();
                     });
}

} // namespace folivo
