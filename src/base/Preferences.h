#pragma once

#include <QMutex>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace folivo {

// The per-user preference store (an INI file under the XDG config folder).
// Every write and removal reaches the disk before the call returns, so a run
// that ends abruptly keeps everything written so far.

// The stored value, or an invalid QVariant when the key is absent.
QVariant ReadPreference(const QString& key);
void WritePreference(const QVariant& value, const QString& key);
void RemovePreference(const QString& key);

// The file behind the store: Velturn/Folivo.conf under the XDG config folder.
QString preferenceFilePath();

// Whether the file at path can be read as the store's own: absent, or text that QSettings
// parses without a format error. The store writes UTF-8 text with every control character
// escaped, so a NUL, another control character or a byte sequence that is not UTF-8 marks a
// file that is damaged or not a settings file, even where QSettings would pull keys out of
// it (it reads random bytes as a few keys of junk and reports no error until every section
// has been parsed).
bool isReadablePreferenceFile(const QString& path);

// What became of a settings file that could not be read.
struct SetAsidePreferences {
    QString path;     // the settings file
    QString keptPath; // where it is now; empty when it could not be moved
    QString error;    // why it could not be moved
};

// When the store's file cannot be read, renames it to the first free name of
// Folivo.conf.unreadable, Folivo.conf.unreadable-2, ... beside it, so the store starts
// empty and the bytes stay as they were. An earlier kept file is never replaced: it may hold
// the only copy of settings the user wants back. Nothing when the file is absent or readable.
std::optional<SetAsidePreferences> setAsideUnreadablePreferences();

// Writes and removals that reach the disk together when the batch ends: the store is one
// file, rewritten whole on each sync, so saving every option one at a time would rewrite it
// once per option. Other threads wait for the store meanwhile.
class PreferenceBatch {
public:
    PreferenceBatch();
    ~PreferenceBatch();
    PreferenceBatch(const PreferenceBatch&) = delete;
    PreferenceBatch& operator=(const PreferenceBatch&) = delete;

    QVariant read(const QString& key) const;
    void write(const QVariant& value, const QString& key);
    void remove(const QString& key);
    // Every key the store holds, written ones included.
    QStringList keys() const;

private:
    QMutexLocker<QMutex> m_lock;
    QSettings m_settings;
};

} // namespace folivo
