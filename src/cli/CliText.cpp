/*
 * Shows C0 controls, DEL and C1 controls as \xNN in two lowercase hex digits, keeping every other
 * character, and prefixes each standard-error message with the program name.
 */
#include "cli/CliText.h"

namespace folivo::cli {

QString printable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void tell(QTextStream& err, const QString& message)
{
    err << "folivo-cli: " << printable(message) << "\n";
}

} // namespace folivo::cli
