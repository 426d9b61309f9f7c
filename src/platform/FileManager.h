#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>

namespace folivo {

// Shows the file selected in its folder: asks the file manager over
// org.freedesktop.FileManager1.ShowItems on connection, and when no file manager answers
// (none running, or none that offers the interface), opens the file's folder with the
// desktop's default handler instead. Returns at once; the answer is awaited in the event
// loop. openFolder replaces the fallback (tests).
void revealInFileManager(const QString& path,
                         const QDBusConnection& connection = QDBusConnection::sessionBus(),
                         std::function<void(const QString& folder)> openFolder = {});

} // namespace folivo
