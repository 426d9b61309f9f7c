/*
 * Checks and converts Unicode text for PDF strings and XMP packets. decodeUtf8 turns bytes into
 * code points and rejects any malformed sequence. utf16BigEndianWithMark turns those code points
 * into PDF text-string bytes. carriableText works on QString and drops the characters that neither
 * target can hold.
 */
#include "base/TextEncoding.h"

namespace folivo {

namespace {

// True for U+FDD0 to U+FDEF and for the last two code points of every plane: masking off the
// lowest bit maps both U+FFFE and U+FFFF, or U+10FFFE and U+10FFFF, to a value ending in FFFE.
bool isNoncharacter(char32_t c)
{
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Characters an XML 1.0 document can hold, less the noncharacters, which the document
// information dictionary of a PDF refuses.
bool isCarriable(char32_t c)
{
    const bool xml = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                     (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    return xml && !isNoncharacter(c);
}

} // namespace

std::optional<std::u32string> decodeUtf8(std::string_view value)
{
    std::u32string out;
    size_t i = 0;
    // Past the end this gives 0, which fails the continuation-byte test, so a sequence cut short
    // by the end of value makes the whole decode fail.
    const auto byteAt = [&](size_t at) -> unsigned {
        return at < value.size() ? static_cast<unsigned char>(value[at]) : 0u;
    };
    while (i < value.size()) {
        const unsigned lead = byteAt(i);
        if (lead == 0)
            break;
        char32_t c;
        size_t length;
        char32_t minimum;
        if (lead < 0x80) {
            c = lead;
            length = 1;
            minimum = 0;
        } else if (lead >= 0xC0 && lead <= 0xDF) {
            c = lead & 0x1F;
            length = 2;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            c = lead & 0x0F;
            length = 3;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            c = lead & 0x07;
            length = 4;
            minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        for (size_t k = 1; k < length; ++k) {
            const unsigned next = byteAt(i + k);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        // Rejects overlong forms: C0 80 gives c = 0, below the two-byte minimum 0x80. C3 A9 gives
        // (0x03 << 6) | 0x29 = 0xE9 and passes.
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || isNoncharacter(c))
            return std::nullopt;
        out.push_back(c);
        i += length;
    }
    return out;
}

std::string utf16BigEndianWithMark(const std::u32string& text)
{
    std::string bytes = "\xFE\xFF";
    const auto putUnit = [&bytes](char32_t unit) {
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
        bytes.push_back(static_cast<char>(unit & 0xFF));
    };
    for (const char32_t c : text) {
        if (c >= 0x10000) {
            // Splits a code point above the Basic Multilingual Plane into a surrogate pair. For
            // U+1F600, 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
            putUnit(0xD800 + ((c - 0x10000) >> 10));
            putUnit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            putUnit(c);
        }
    }
    return bytes;
}

QString carriableText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        // A complete pair is judged as one code point and kept or dropped whole. A high surrogate
        // not followed by a low one falls to the next branch, where it is dropped as a surrogate.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QChar low = text.at(i + 1);
            ++i;
            if (isCarriable(QChar::surrogateToUcs4(unit, low))) {
                out.append(unit);
                out.append(low);
            }
        } else if (!unit.isSurrogate() && isCarriable(unit.unicode())) {
            out.append(unit);
        }
    }
    return out;
}

} // namespace folivo
