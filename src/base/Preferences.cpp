#include "base/Preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace folivo {

namespace {

// QSettings objects are cheap but not shareable across threads; one store
// guarded by a mutex keeps reads and writes of all threads in one order.
QMutex& storeMutex()
{
    static QMutex mutex;
    return mutex;
}

// UTF-8 text without control characters other than tab and line ends: what QSettings writes.
bool isSettingsText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return false;
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
    });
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

QString preferenceFilePath()
{
    return QSettings().fileName();
}

bool isReadablePreferenceFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly) || !isSettingsText(file.readAll()))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    // Sections are parsed when first needed; a format error shows only after all of them are.
    settings.allKeys();
    return settings.status() == QSettings::NoError;
}

std::optional<SetAsidePreferences> setAsideUnreadablePreferences()
{
    QMutexLocker lock(&storeMutex());
    const QString path = preferenceFilePath();
    if (isReadablePreferenceFile(path))
        return std::nullopt;
    SetAsidePreferences result{path, {}, {}};
    QFile file(path);
    for (int number = 1;; ++number) {
        const QString candidate = path + QStringLiteral(".unreadable") +
                                  (number > 1 ? QStringLiteral("-%1").arg(number) : QString());
        if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink())
            continue;
        // Qt renames without replacing: a name taken meanwhile fails and the next is tried.
        if (file.rename(candidate)) {
            result.keptPath = candidate;
            return result;
        }
        if (!QFileInfo::exists(candidate)) {
            result.error = file.errorString();
            return result;
        }
    }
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

QStringList PreferenceBatch::keys() const
{
    return m_settings.allKeys();
}

} // namespace folivo
