#pragma once

// The Unicode checks and conversions PDF text strings and XMP packets need beside
// PDFDocEncoding.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace folivo {

// The code points of value up to its first NUL, or none when that part is not
// well-formed UTF-8 or holds a surrogate or a noncharacter.
std::optional<std::u32string> decodeUtf8(std::string_view value);

// text as UTF-16BE with a byte order mark, as a PDF text string holds it.
std::string utf16BigEndianWithMark(const std::u32string& text);

// text without the characters neither an XMP packet nor a document information dictionary
// can carry: control characters other than tab, line feed and carriage return, lone
// surrogates and noncharacters.
QString carriableText(const QString& text);

} // namespace folivo
