#include "platform/LauncherEntry.h"

#include <QCryptographicHash>
#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

namespace folivo {

void sendLauncherProgress(const QDBusConnection& connection, const QString& desktopFileName,
                          std::optional<double> fraction)
{
    if (!connection.isConnected())
        return;
    // Docks match the signal by its application URI; the path only has to be a valid one
    // that is the same for every update of this application.
    const QByteArray id =
        QCryptographicHash::hash(desktopFileName.toUtf8(), QCryptographicHash::Md5).toHex();
    QDBusMessage update = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/") + QString::fromLatin1(id),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties{{QStringLiteral("progress-visible"), fraction.has_value()}};
    if (fraction)
        properties.insert(QStringLiteral("progress"), std::clamp(*fraction, 0.0, 1.0));
    update << QStringLiteral("application://%1.desktop").arg(desktopFileName) << properties;
    connection.send(update);
}

} // namespace folivo
