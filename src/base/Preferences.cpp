#include "base/Preferences.h"

#include <QMutex>
#include <QSettings>

namespace folivo {

namespace {

// QSettings objects are cheap but not shareable across threads; one store
// guarded by a mutex keeps reads and writes of all threads in one order.
QMutex& storeMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

QVariant ReadPreference(const QString& key)
{
    QMutexLocker lock(&storeMutex());
    QSettings settings;
    if (!settings.contains(key))
        return {};
    return settings.value(key);
}

void WritePreference(const QVariant& value, const QString& key)
{
    QMutexLocker lock(&storeMutex());
    QSettings settings;
    settings.setValue(key, value);
    settings.sync();
}

void RemovePreference(const QString& key)
{
    QMutexLocker lock(&storeMutex());
    QSettings settings;
    settings.remove(key);
    settings.sync();
}

} // namespace folivo
