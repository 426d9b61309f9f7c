#pragma once

#include <QMutex>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace folivo {

// The per-user preference store (an INI file under the XDG config folder).
// Every write and removal reaches the disk before the call returns, so a run
// that ends abruptly keeps everything written so far.

// The stored value, or an invalid QVariant when the key is absent.
QVariant ReadPreference(const QString& key);
void WritePreference(const QVariant& value, const QString& key);
void RemovePreference(const QString& key);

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

private:
    QMutexLocker<QMutex> m_lock;
    QSettings m_settings;
};

} // namespace folivo
