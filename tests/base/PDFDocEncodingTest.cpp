/*
 * Tests the PDFDocEncoding helpers against qpdf's own decoder. They check the per-byte character
 * table, encoding of whole texts, which yields nothing unless every character has a code, and
 * decoding back to text.
 */
#include "base/PDFDocEncoding.h"

#include <qpdf/QUtil.hh>

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(PDFDocEncoding, TableHoldsTheStandardsCodesAsQpdfReadsThem)
{
    int codes = 0;
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        // A zero result marks a byte with no character, and such bytes are skipped and not
        // counted.
        const char16_t character = pdfDocEncodingCharacter(static_cast<unsigned char>(code));
        if (character == 0)
            continue;
        ++codes;
        const std::string byte(1, static_cast<char>(code));
        // Each mapped byte must decode through qpdf to the table's character and encode back to
        // that single byte, so the table and the encoder agree in both directions.
        EXPECT_EQ(QString::fromStdString(QUtil::pdf_doc_to_utf8(byte)), QString(QChar(character)));
        EXPECT_EQ(toPDFDocEncodingBytes(QString(QChar(character))), byte);
    }
    EXPECT_EQ(codes, 229);
    // Bytes with no character include the ones for tab, line feed and carriage return, which is
    // why the texts below that contain them fail to encode.
    for (const int code : {0x00, 0x09, 0x0A, 0x0D, 0x17, 0x7F, 0x9F, 0xAD})
        EXPECT_EQ(pdfDocEncodingCharacter(static_cast<unsigned char>(code)), 0) << code;
}

TEST(PDFDocEncoding, EncodesWholeTextsOrNothing)
{
    const struct {
        QString text;
        std::string bytes;
    } cases[] = {
        {QString(), ""},
        {QStringLiteral("Plain"), "Plain"},
        {QStringLiteral("Caf\u00E9 \u00FF\u0178"), "Caf\xE9 \xFF\x98"},
        {QStringLiteral("\u20AC\u2022\uFB01\u02D8"), "\xA0\x80\x93\x18"},
        {QStringLiteral("tab\there"), ""},
        {QStringLiteral("line\nbreak"), ""},
        {QStringLiteral("cr\rhere"), ""},
        {QStringLiteral("done \u2713"), ""},
        {QStringLiteral("soft\u00ADhyphen"), ""},
        {QString::fromUtf8("emoji \xF0\x9F\x98\x80"), ""},
    };
    // One character without a code empties the whole result, and an empty text also gives empty
    // bytes, so an empty result alone cannot tell the two apart.
    for (const auto& c : cases)
        EXPECT_EQ(toPDFDocEncodingBytes(c.text), c.bytes) << c.text.toStdString();
}

TEST(PDFDocEncoding, DecodesBackToTheSameCharacters)
{
    const QString text = QStringLiteral("\u0141\u00F3d\u017E \u2014 \u201Cquoted\u201D \u2122");
    const std::string bytes = toPDFDocEncodingBytes(text);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(fromPDFDocEncodingBytes(bytes), text);
    // A byte with no character decodes to U+FFFD, the Unicode replacement character.
    EXPECT_EQ(fromPDFDocEncodingBytes("\x7F"), QStringLiteral("\uFFFD"));
}

} // namespace
} // namespace folivo
