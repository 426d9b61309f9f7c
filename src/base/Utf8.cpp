/*
 * Converts QString to UTF-8 std::string; the optional form returns nullopt for empty text.
 */
#include "base/Utf8.h"

namespace folivo {

std::string toUtf8String(const QString& text)
{
    return text.toUtf8().toStdString();
}

std::optional<std::string> toUtf8UnlessEmpty(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return toUtf8String(text);
}

} // namespace folivo
