/*
 * Checks helpers for application details, display-order string comparison, URL equality, HTML
 * hyperlinks, and conversion of strings and file URLs to UTF-8 bytes. Most tests run a table of
 * cases. The comparison tests check that swapping the arguments flips the sign and that only
 * identical strings compare equal, both without and with an explicit locale.
 */
#include "base/VLTUtil.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace folivo {
namespace {

// Gives -1, 0 or 1 for a negative, zero or positive value: sign(-7) = 0 - 1 = -1. The tests below
// check only the direction of a comparison this way, never its size.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(ApplicationInfo, CompiledInValueFirstThenApplicationThenFallback)
{
    // The first non-empty of the three values is returned, and a null QString counts as empty just
    // as an empty literal does.
    EXPECT_EQ(applicationInfoValue("Folivo", "Other", "-"), "Folivo");
    EXPECT_EQ(applicationInfoValue("", "Other", "-"), "Other");
    EXPECT_EQ(applicationInfoValue(QString(), QString(), "-"), "-");
    EXPECT_EQ(applicationInfoValue("", "", "1"), "1");

    // The name is fixed, the version matches the application object's, and the build string must
    // not be empty.
    EXPECT_EQ(GetApplicationName(), "Folivo");
    EXPECT_EQ(GetApplicationVersion(), QCoreApplication::applicationVersion());
    EXPECT_FALSE(GetApplicationBuild().isEmpty());
}

TEST(CompareForDisplay, OrdersLikeAPersonReadsNames)
{
    struct Case {
        QString a;
        QString b;
        int expected;
    };
    // An expected 0 marks a pair the collation ranks alike that must still get a nonzero order; -1
    // and 1 are the required direction. Numbers inside names compare by value, so 2 comes before
    // 10 and 2b before 10a, and case alone does not decide the order.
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
        const int forward = CompareForDisplay(c.a, c.b);
        const int backward = CompareForDisplay(c.b, c.a);
        // Swapping the arguments must flip the sign, so a tie is broken the same way both ways
        // round.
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

TEST(CompareForDisplay, OnlyIdenticalStringsCompareEqual)
{
    // Five spellings of one name that differ in case, a leading zero or full-width digits. All 25
    // ordered pairs are compared, and only a string against itself may give 0.
    const QString variants[] = {"scan 10", "Scan 10", "SCAN 10", "scan 010",
                                QString::fromUtf8("scan １０")};
    for (const QString& a : variants)
        for (const QString& b : variants)
            EXPECT_EQ(CompareForDisplay(a, b) == 0, a == b)
                << a.toStdString() << " / " << b.toStdString();
}

TEST(CompareForDisplay, FollowsTheGivenLocaleAndWorksInTheCLocale)
{
    // An optional locale pointer chooses the collation. The C locale must still compare numbers by
    // value and put avocado before Banana.
    const QLocale swedish(QLocale::Swedish);
    const QLocale german(QLocale::German);
    // Swedish puts ä after z; German sorts it with a.
    EXPECT_GT(CompareForDisplay(QString::fromUtf8("ä"), "z", &swedish), 0);
    EXPECT_LT(CompareForDisplay(QString::fromUtf8("ä"), "z", &german), 0);
    const QLocale c = QLocale::c();
    EXPECT_LT(CompareForDisplay("scan 2", "scan 10", &c), 0);
    EXPECT_LT(CompareForDisplay("avocado", "Banana", &c), 0);
}

TEST(IsEqualToURL, FileURLsCompareByPath)
{
    const QUrl file = QUrl::fromLocalFile("/data/scans/a.pdf");
    EXPECT_TRUE(isEqualToURL(file, file));
    // File URLs are equal when their cleaned paths match: dot and dot-dot segments are resolved, a
    // trailing slash is ignored and a percent-encoded dot is decoded.
    EXPECT_TRUE(isEqualToURL(file, QUrl::fromLocalFile("/data/scans/./a.pdf")));
    EXPECT_TRUE(isEqualToURL(file, QUrl::fromLocalFile("/data/other/../scans/a.pdf")));
    EXPECT_TRUE(
        isEqualToURL(QUrl::fromLocalFile("/data/scans/"), QUrl::fromLocalFile("/data/scans")));
    EXPECT_TRUE(isEqualToURL(file, QUrl("file:///data/scans/a%2Epdf")));
    EXPECT_FALSE(isEqualToURL(file, QUrl::fromLocalFile("/data/scans/b.pdf")));
    // A file URL never equals a web URL with the same path, while two web URLs compare as written.
    EXPECT_FALSE(isEqualToURL(file, QUrl("https://example.org/data/scans/a.pdf")));
    EXPECT_TRUE(isEqualToURL(QUrl("https://example.org/a"), QUrl("https://example.org/a")));
    EXPECT_FALSE(isEqualToURL(QUrl("https://example.org/a"), QUrl("https://example.org/b")));
}

TEST(HyperlinkFromString, LinksTheWholeEscapedText)
{
    const QString html =
        hyperlinkFromString("R&D <notes>", QUrl("https://example.org/a b?x=1&y=\"2\""));
    // The result must be exactly one link around one styled span that holds the escaped text.
    const QRegularExpression shape(
        "^<a href=\"([^\"]*)\"><span style=\"([^\"]*)\">([^<]*)</span></a>$");
    const QRegularExpressionMatch match = shape.match(html);
    ASSERT_TRUE(match.hasMatch()) << html.toStdString();
    // In the href, the space and the quotes become percent escapes and the ampersand becomes an
    // entity.
    EXPECT_EQ(match.captured(1), "https://example.org/a%20b?x=1&amp;y=%222%22");
    EXPECT_TRUE(match.captured(2).contains("color:#0000ff"));
    EXPECT_TRUE(match.captured(2).contains("text-decoration:underline"));
    // The link text escapes &, < and > as HTML entities.
    EXPECT_EQ(match.captured(3), "R&amp;D &lt;notes&gt;");
}

TEST(ByteStrings, AreUtf8AndEmptyMeansNone)
{
    const QString text = QString::fromUtf8("Grüße – 日本");
    EXPECT_EQ(toByteString(text), "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(newByteStringFromString(text), toByteString(text));
    EXPECT_EQ(newByteStringFromString(QString()), std::nullopt);

    // Both refused URLs below must leave the output string as it was. Only a local file URL writes
    // its decoded path as UTF-8, keeping the space and # unchanged.
    std::string path = "untouched";
    EXPECT_TRUE(fileURLToPathBytes(QUrl::fromLocalFile(QString::fromUtf8("/tmp/ä b#.pdf")), path));
    EXPECT_EQ(path, "/tmp/\xC3\xA4 b#.pdf");
    path = "untouched";
    EXPECT_FALSE(fileURLToPathBytes(QUrl("https://example.org/a.pdf"), path));
    EXPECT_FALSE(fileURLToPathBytes(QUrl(), path));
    EXPECT_EQ(path, "untouched");
    EXPECT_EQ(newByteStringFromURL(QUrl::fromLocalFile("/tmp/a.pdf")), std::string("/tmp/a.pdf"));
    EXPECT_EQ(newByteStringFromURL(QUrl()), std::nullopt);
    // A file URL with no path gives no value, just as an empty URL does.
    EXPECT_EQ(newByteStringFromURL(QUrl("file:")), std::nullopt);
}

} // namespace
} // namespace folivo
