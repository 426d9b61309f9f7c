#pragma once

// Text as the UTF-8 byte strings the engine and the finishing job hand to their libraries.

#include <QString>

#include <optional>
#include <string>

namespace folivo {

std::string toUtf8String(const QString& text);
// Empty text gives nullopt.
std::optional<std::string> toUtf8UnlessEmpty(const QString& text);

} // namespace folivo
