#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace folivo {

// The PDFDocEncoding bytes of text, one per UTF-16 unit; empty when any unit has
// no code (tab, line feed and carriage return have none either).
std::string toPDFDocEncodingBytes(const QString& text);

// The characters of PDFDocEncoding bytes; a byte without a character reads as
// U+FFFD.
QString fromPDFDocEncodingBytes(std::string_view bytes);

// The character of one code, or 0 when the code has none.
char16_t pdfDocEncodingCharacter(unsigned char code);

} // namespace folivo
