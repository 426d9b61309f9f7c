#pragma once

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

} // namespace folivo
