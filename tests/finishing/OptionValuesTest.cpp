/*
 * Checks, level by level, the key length, password encoding and password limits each
 * EncryptionLevel tag gives, then the bytes passwordBytes makes for each encoding.
 */
#include "finishing/OptionValues.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(EncryptionLevel, KeyLengthAndPasswordsOfEachLevel)
{
    const QString latin32(32, QChar(0xE9)); // é is one byte of PDFDocEncoding, two of UTF-8
    const QString latin33(33, QChar(0xE9));
    // 63 é take 126 UTF-8 bytes plus one for x, 127 in all; 64 é take 128.
    const QString utf8Bytes127 = QString(63, QChar(0xE9)) + QLatin1Char('x');
    const QString utf8Bytes128(64, QChar(0xE9));
    const QString checkMark = QStringLiteral("ok\u2713"); // no PDFDocEncoding code
    const struct {
        int tag;
        int keyLength;
        std::optional<PasswordEncoding> encoding;
        // Each fits flag says whether that password is accepted: the PDFDocEncoding levels stop
        // after 32 characters and reject the check mark, the UTF-8 levels stop after 127 bytes.
        bool fits32, fits33, fits127, fits128, fitsCheckMark;
    } cases[] = {
        {-1, 0, std::nullopt, true, true, true, false, true},
        {0, 128, PasswordEncoding::PDFDocEncoding, true, false, false, false, false},
        {1, 128, PasswordEncoding::PDFDocEncoding, true, false, false, false, false},
        {2, 256, PasswordEncoding::Utf8, true, true, true, false, true},
        {3, 256, PasswordEncoding::Utf8, true, true, true, false, true},
        {4, 0, std::nullopt, true, true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const auto level = EncryptionLevel(c.tag);
        EXPECT_EQ(keyLength(level), c.keyLength);
        EXPECT_EQ(passwordEncoding(level), c.encoding);
        EXPECT_EQ(passwordFitsLevel(latin32, level), c.fits32);
        EXPECT_EQ(passwordFitsLevel(latin33, level), c.fits33);
        EXPECT_EQ(passwordFitsLevel(utf8Bytes127, level), c.fits127);
        EXPECT_EQ(passwordFitsLevel(utf8Bytes128, level), c.fits128);
        EXPECT_EQ(passwordFitsLevel(checkMark, level), c.fitsCheckMark);
    }
    EXPECT_EQ(passwordBytes(QStringLiteral("Caf\u00E9"), PasswordEncoding::PDFDocEncoding),
              "Caf\xE9");
    EXPECT_EQ(passwordBytes(QStringLiteral("Caf\u00E9"), PasswordEncoding::Utf8), "Caf\xC3\xA9");
    // A character PDFDocEncoding cannot hold makes the whole result empty.
    EXPECT_EQ(passwordBytes(checkMark, PasswordEncoding::PDFDocEncoding), "");
}

} // namespace
} // namespace folivo
