#pragma once

#include <QString>

namespace folivo {

// The program's version: the compiled-in one, else the application object's, else "1".
QString applicationVersion();

// The first non-empty of the compiled-in value and the application object's value,
// else fallback.
QString applicationInfoValue(const QString& compiledIn, const QString& fromApplication,
                             const QString& fallback);

} // namespace folivo
