/*
 * Works out the program's version from the compiled-in version, then the application object's
 * version, then the literal "1", taking the first of these that is non-empty.
 */
#include "base/ApplicationInfo.h"

#include "BuildInfo.h"

#include <QCoreApplication>

namespace folivo {

QString applicationInfoValue(const QString& compiledIn, const QString& fromApplication,
                             const QString& fallback)
{
    if (!compiledIn.isEmpty())
        return compiledIn;
    if (!fromApplication.isEmpty())
        return fromApplication;
    return fallback;
}

QString applicationVersion()
{
    // Asks the application object at each call, so a version set on it later still counts when the
    // compiled-in one is empty.
    return applicationInfoValue(QStringLiteral(FOLIVO_SHORT_VERSION),
                                QCoreApplication::applicationVersion(), QStringLiteral("1"));
}

} // namespace folivo
