#include "base/Preferences.h"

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

PreferenceBatch::PreferenceBatch() : m_lock(&storeMutex()) {}

PreferenceBatch::~PreferenceBatch()
{
    m_settings.sync();
}

QVariant PreferenceBatch::read(const QString& key) const
{
    return m_settings.contains(key) ? m_settings.value(key) : QVariant();
}

void PreferenceBatch::write(const QVariant& value, const QString& key)
{
    m_settings.setValue(key, value);
}

void PreferenceBatch::remove(const QString& key)
{
    m_settings.remove(key);
}

} // namespace folivo
