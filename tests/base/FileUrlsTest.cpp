/*
 * Tests two URL helpers. isSameUrl treats local-file URLs as equal when their paths match after
 * dot segments, a trailing slash and percent-encoding are normalised, and compares other URLs
 * plainly. localPathBytes yields a local file's path as bytes and leaves its output untouched for
 * anything else.
 */
#include "base/FileUrls.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(FileUrls, SameUrlComparesFileUrlsByPath)
{
    const QUrl file = QUrl::fromLocalFile("/data/scans/a.pdf");
    EXPECT_TRUE(isSameUrl(file, file));
    EXPECT_TRUE(isSameUrl(file, QUrl::fromLocalFile("/data/scans/./a.pdf")));
    EXPECT_TRUE(isSameUrl(file, QUrl::fromLocalFile("/data/other/../scans/a.pdf")));
    EXPECT_TRUE(isSameUrl(QUrl::fromLocalFile("/data/scans/"), QUrl::fromLocalFile("/data/scans")));
    EXPECT_TRUE(isSameUrl(file, QUrl("file:///data/scans/a%2Epdf")));
    EXPECT_FALSE(isSameUrl(file, QUrl::fromLocalFile("/data/scans/b.pdf")));
    EXPECT_FALSE(isSameUrl(file, QUrl("https://example.org/data/scans/a.pdf")));
    EXPECT_TRUE(isSameUrl(QUrl("https://example.org/a"), QUrl("https://example.org/a")));
    EXPECT_FALSE(isSameUrl(QUrl("https://example.org/a"), QUrl("https://example.org/b")));
}

TEST(FileUrls, LocalPathBytesAreTheFileSystemsAndOnlyForLocalFiles)
{
    std::string path = "untouched";
    // The name holds a non-ASCII letter, a space and a #, so the expected value shows raw path
    // bytes rather than percent-encoded URL text.
    EXPECT_TRUE(localPathBytes(QUrl::fromLocalFile(QString::fromUtf8("/tmp/ä b#.pdf")), path));
    EXPECT_EQ(path, "/tmp/\xC3\xA4 b#.pdf");
    path = "untouched";
    // A non-file URL and an empty URL both fail, and the last check proves that neither call wrote
    // to path.
    EXPECT_FALSE(localPathBytes(QUrl("https://example.org/a.pdf"), path));
    EXPECT_FALSE(localPathBytes(QUrl(), path));
    EXPECT_EQ(path, "untouched");
}

} // namespace
} // namespace folivo
