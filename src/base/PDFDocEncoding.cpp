/*
 * Maps between PDFDocEncoding bytes and UTF-16 characters. A 256-entry table, built once on first
 * use, gives each code's character, with 0 where there is none. A reverse hash built from that
 * table gives each character's code. Encoding fails as a whole at the first unit without a code,
 * while decoding never fails.
 */
#include "base/PDFDocEncoding.h"

#include <array>
#include <unordered_map>

namespace folivo {

namespace {

// Codes 0x18-0x1F and 0x80-0xA0 differ from Latin-1; 0x7F, 0x9F and 0xAD have no
// character, nor has anything below 0x18.
constexpr char16_t kLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
// Indexed by code minus 0x80, so its 33 entries cover codes 0x80 through 0xA0.
constexpr char16_t kHigh[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x0000, 0x20AC};

std::array<char16_t, 256> buildCharacters()
{
    // Value-initialised, so the codes no loop below fills (0x00-0x17 and 0x7F) stay 0 and have no
    // character.
    std::array<char16_t, 256> table{};
    for (int code = 0x18; code < 0x20; ++code)
        table[code] = kLow[code - 0x18];
    for (int code = 0x20; code < 0x7F; ++code)
        table[code] = static_cast<char16_t>(code);
    for (int code = 0x80; code <= 0xA0; ++code)
        table[code] = kHigh[code - 0x80];
    for (int code = 0xA1; code <= 0xFF; ++code)
        table[code] = code == 0xAD ? 0 : static_cast<char16_t>(code);
    return table;
}

const std::array<char16_t, 256>& characters()
{
    static const std::array<char16_t, 256> table = buildCharacters();
    return table;
}

const std::unordered_map<char16_t, unsigned char>& codes()
{
    static const std::unordered_map<char16_t, unsigned char> map = [] {
        std::unordered_map<char16_t, unsigned char> m;
        const auto& table = characters();
        for (int code = 0; code < 256; ++code) {
            // Codes without a character are left out, so encoding U+0000 fails instead of yielding
            // a byte.
            if (table[code] != 0)
                m.emplace(table[code], static_cast<unsigned char>(code));
        }
        return m;
    }();
    return map;
}

} // namespace

char16_t pdfDocEncodingCharacter(unsigned char code)
{
    return characters()[code];
}

std::string toPDFDocEncodingBytes(const QString& text)
{
    const auto& map = codes();
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (const QChar unit : text) {
        // Looks up one UTF-16 unit at a time, so a surrogate half finds no entry and text outside
        // the BMP encodes to an empty string.
        const auto found = map.find(unit.unicode());
        if (found == map.end())
            return {};
        bytes.push_back(static_cast<char>(found->second));
    }
    return bytes;
}

QString fromPDFDocEncodingBytes(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) {
        const char16_t character = characters()[static_cast<unsigned char>(byte)];
        text.append(QChar(character != 0 ? character : char16_t(0xFFFD)));
    }
    return text;
}

} // namespace folivo
