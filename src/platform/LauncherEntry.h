#pragma once

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace folivo {

// Tells docks and task bars that show per-application progress (the
// com.canonical.Unity.LauncherEntry convention) how far a long job is: a fraction from 0 to 1,
// or none to take the bar away. desktopFileName is the desktop entry's name without
// ".desktop". A bus without such a dock costs one signal nobody reads.
void sendLauncherProgress(const QDBusConnection& connection, const QString& desktopFileName,
                          std::optional<double> fraction);

} // namespace folivo
