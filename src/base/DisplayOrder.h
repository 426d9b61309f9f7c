#pragma once

#include <QLocale>
#include <QString>

namespace folivo {

// Ordering for display: case and character width ignored, digit runs compared
// as numbers; strings that differ never compare equal. Without a locale, the
// process locale.
int compareForDisplay(const QString& a, const QString& b, const QLocale* locale = nullptr);

} // namespace folivo
