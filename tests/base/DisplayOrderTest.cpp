/*
 * Tests compareForDisplay as the order names are shown in. Numbers compare by value, case and
 * full-width forms are folded, and the given locale's letter order is followed. Different strings
 * still never compare equal.
 */
#include "base/DisplayOrder.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace folivo {
namespace {

int sign(int value)
{
    // Reduces any result to -1, 0 or 1, because only the sign of compareForDisplay is relied on:
    // -7 becomes -1.
    return (value > 0) - (value < 0);
}

TEST(DisplayOrder, OrdersLikeAPersonReadsNames)
{
    struct Case {
        QString a;
        QString b;
        int expected;
    };
    const Case cases[] = {
        {"scan 2", "scan 10", -1},
        {"scan 10", "scan 9", 1},
        {"page2b", "page10a", -1},
        {"Scan", "scan", 0},
        {"avocado", "Banana", -1},
        // Full-width letters and digits sort as their ordinary forms.
        {QString::fromUtf8("ＳＣＡＮ ２"), "scan 10", -1},
        {QString::fromUtf8("ｓｃａｎ"), "scanner", -1},
        {"", "a", -1},
        {"same", "same", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.a + " vs " + c.b).toStdString());
        const int forward = compareForDisplay(c.a, c.b);
        const int backward = compareForDisplay(c.b, c.a);
        // Swapping the arguments must flip the sign in every case, including the ones expected to
        // tie.
        EXPECT_EQ(sign(backward), -sign(forward));
        if (c.expected != 0) {
            EXPECT_EQ(sign(forward), c.expected);
        } else if (c.a == c.b) {
            EXPECT_EQ(forward, 0);
        } else {
            // Equal to the collation, yet a definite order: never 0 for different text.
            EXPECT_NE(forward, 0);
        }
    }
}

TEST(DisplayOrder, OnlyIdenticalStringsCompareEqual)
{
    // "scan 010" and "scan １０" have the same numeric value as "scan 10" but different text, so
    // they must not compare equal to it.
    const QString variants[] = {"scan 10", "Scan 10", "SCAN 10", "scan 010",
                                QString::fromUtf8("scan １０")};
    for (const QString& a : variants)
        for (const QString& b : variants)
            EXPECT_EQ(compareForDisplay(a, b) == 0, a == b)
                << a.toStdString() << " / " << b.toStdString();
}

TEST(DisplayOrder, FollowsTheGivenLocaleAndWorksInTheCLocale)
{
    const QLocale swedish(QLocale::Swedish);
    const QLocale german(QLocale::German);
    // Swedish puts ä after z; German sorts it with a.
    EXPECT_GT(compareForDisplay(QString::fromUtf8("ä"), "z", &swedish), 0);
    EXPECT_LT(compareForDisplay(QString::fromUtf8("ä"), "z", &german), 0);
    const QLocale c = QLocale::c();
    // The C locale still orders digits by value and ignores case.
    EXPECT_LT(compareForDisplay("scan 2", "scan 10", &c), 0);
    EXPECT_LT(compareForDisplay("avocado", "Banana", &c), 0);
}

} // namespace
} // namespace folivo
