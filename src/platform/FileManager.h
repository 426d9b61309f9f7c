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

// Shows the folder itself in the file manager, over org.freedesktop.FileManager1.ShowFolders on
// connection. Returns at once; nothing happens when no file manager answers.
void showFolderInFileManager(const QString& folder,
                             const QDBusConnection& connection = QDBusConnection::sessionBus());

// Whether a file manager offers org.freedesktop.FileManager1 on connection, running or started
// by the bus on demand: the two calls above then work without any program to open a folder
// with.
bool fileManagerAvailable(const QDBusConnection& connection = QDBusConnection::sessionBus());

} // namespace folivo
