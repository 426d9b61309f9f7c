#include "base/SameFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace folivo {
namespace {

// The output is compared with the sources as files: whatever name reaches a source is that
// source, and a file that only looks like one (same bytes, same name elsewhere) is not.
TEST(SameFile, EveryNameOfASourceIsThatSource)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("in/report.pdf"));
    const QString rose = dir.filePath(QStringLiteral("in/rose.jpg"));
    test::writeFile(report, "%PDF-1.4 report");
    test::writeFile(rose, "rose");
    test::writeFile(dir.filePath(QStringLiteral("out/report.pdf")), "%PDF-1.4 report");
    ASSERT_TRUE(QFile::link(report, dir.filePath(QStringLiteral("in/link.pdf"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("../in"), dir.filePath(QStringLiteral("out/in"))));
    ASSERT_EQ(::link(QFile::encodeName(report).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("in/hard.pdf"))).constData()),
              0);
    const QStringList sources{rose, report};

    const struct {
        const char* output;
        bool isSource;
    } cases[] = {
        {"in/report.pdf", true},
        {"in/./report.pdf", true},
        {"out/../in//report.pdf", true},
        {"in/link.pdf", true},       // a symbolic link to it
        {"out/in/report.pdf", true}, // through a linked folder
        {"in/hard.pdf", true},       // a second hard link
        {"out/report.pdf", false},   // the same name and bytes elsewhere
        {"in/report", false},        // nothing there
        {"in", false},               // the sources' folder
    };
    for (const auto& c : cases) {
        const QString output = dir.filePath(QString::fromLatin1(c.output));
        EXPECT_EQ(sourceNamedBy(output, sources), c.isSource ? report : QString()) << c.output;
        EXPECT_EQ(isSameFile(output, report), c.isSource) << c.output;
    }
    // A relative spelling, read from the working folder as a command line gives it.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.filePath(QStringLiteral("in"))));
    EXPECT_TRUE(isSameFile(QStringLiteral("report.pdf"), report));
    EXPECT_TRUE(isSameFile(QStringLiteral("./link.pdf"), report));
    QDir::setCurrent(cwd);
    // Two paths that name nothing are not one file.
    EXPECT_FALSE(isSameFile(dir.filePath(QStringLiteral("gone.pdf")),
                            dir.filePath(QStringLiteral("gone.pdf"))));
    EXPECT_FALSE(isSameFile(QString(), QString()));
}

} // namespace
} // namespace folivo
