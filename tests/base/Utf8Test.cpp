/*
 * Checks that a QString converts to its UTF-8 bytes, and that the optional form gives no value for
 * an empty string.
 */
#include "base/Utf8.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(Utf8, IsUtf8AndEmptyMeansNone)
{
    const QString text = QString::fromUtf8("Grüße – 日本");
    EXPECT_EQ(toUtf8String(text), "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(toUtf8UnlessEmpty(text), toUtf8String(text));
    EXPECT_EQ(toUtf8UnlessEmpty(QString()), std::nullopt);
}

} // namespace
} // namespace folivo
