#pragma once

#include <QStringList>
#include <QUrl>

namespace folivo {

// The desktop theme's icon names for the file's type, best first (the type's own icon, then
// its generic one), for when no thumbnail can be made.
QStringList fileIconNames(const QUrl& fileURL);

} // namespace folivo
