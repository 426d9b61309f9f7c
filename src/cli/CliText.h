#pragma once

#include <QString>
#include <QTextStream>

namespace folivo::cli {

// Text for the terminal: the control characters a file name may carry (escape sequences that
// move the cursor, recolour the screen or retitle the window, a line break that forges a line)
// shown as \xNN instead of being obeyed.
QString printable(const QString& text);

// One message on standard error: "folivo-cli: " and the printable message.
void tell(QTextStream& err, const QString& message);

} // namespace folivo::cli
