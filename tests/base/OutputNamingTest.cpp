/*
 * Tests the search that picks an output file name in a folder. It tries the base name first, then
 * "base 1", "base 2" and so on, keeping the extension apart. A start number forces numbering, and
 * the overwrite flag accepts an existing name only when a file could really replace it. A fixture
 * supplies an empty temporary folder, a helper that creates old files, and a check that each
 * chosen URL lies inside that folder. Later tests run a search aided by NumberedNameMemory and a
 * reserved-name predicate against an unaided one. They also check that a source's name without its
 * last extension becomes the base.
 */
#include "base/OutputNaming.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace folivo {
namespace {

class UniqueFileNameTest : public ::testing::Test {
protected:
    // Each fixture test gets its own fresh folder, which is removed when the test ends.
    QTemporaryDir dir;

    QUrl folder() const { return QUrl::fromLocalFile(dir.path()); }
    // Each file's content is "old " plus its name, so a later read shows which file is still there
    // and that it was not rewritten.
    void touch(const QString& name) { test::writeFile(dir.filePath(name), "old " + name.toUtf8()); }
    // The chosen name, after checking that it lies in the folder.
    QString chosen(const QUrl& url) const
    {
        const QFileInfo info(url.toLocalFile());
        // EXPECT_EQ is used because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(info.absolutePath(), dir.path());
        return info.fileName();
    }
};

struct NamingCase {
    QStringList present;
    QString base;
    QString ext;
    bool overwrite;
    // With 0 the bare name is tried first. A positive number skips the bare name and counts from
    // that number, so start 3 with "scan 3.pdf" and "scan 4.pdf" present yields "scan 5.pdf".
    qint64 start;
    QString expected;
};

TEST(UniqueFileName, PicksTheFirstFreeName)
{
    // Numbers are tried from 1 upward, not after the highest one taken: with "scan.pdf" and "scan
    // 2.pdf" present the search fills the gap with "scan 1.pdf".
    const QList<NamingCase> cases = {
        {{}, "scan", "pdf", false, 0, "scan.pdf"},
        {{"scan.pdf"}, "scan", "pdf", false, 0, "scan 1.pdf"},
        {{"scan.pdf", "scan 1.pdf"}, "scan", "pdf", false, 0, "scan 2.pdf"},
        {{"scan.pdf", "scan 2.pdf"}, "scan", "pdf", false, 0, "scan 1.pdf"},
        {{}, "scan", "", false, 0, "scan"},
        {{"scan"}, "scan", "", false, 0, "scan 1"},
        {{"scan", "scan 1"}, "scan", "", false, 0, "scan 2"},
        // Other extensions do not collide.
        {{"scan.jpg", "scan"}, "scan", "pdf", false, 0, "scan.pdf"},
        // A start number always numbers, from that number on.
        {{}, "scan", "pdf", false, 3, "scan 3.pdf"},
        {{"scan 3.pdf", "scan 4.pdf"}, "scan", "pdf", false, 3, "scan 5.pdf"},
        {{}, "scan", "pdf", true, 0, "scan.pdf"},
        {{"scan.pdf"}, "scan", "pdf", true, 0, "scan.pdf"},
        {{"scan"}, "scan", "", true, 0, "scan"},
        // Characters that mean something in a URL stay part of the name.
        {{"report #1?%20.pdf"}, "report #1?%20", "pdf", false, 0, "report #1?%20 1.pdf"},
    };
    for (const NamingCase& c : cases) {
        // Each case gets its own folder, so files from one case cannot collide with the next.
        QTemporaryDir caseDir;
        for (const QString& name : c.present)
            test::writeFile(caseDir.filePath(name), "old");
        SCOPED_TRACE(("present: " + c.present.join(", ") + " start " + QString::number(c.start))
                         .toStdString());
        const QUrl url =
            uniqueFileUrl(QUrl::fromLocalFile(caseDir.path()), c.base, c.ext, c.overwrite, c.start);
        const QFileInfo info(url.toLocalFile());
        EXPECT_EQ(info.absolutePath(), caseDir.path());
        EXPECT_EQ(info.fileName(), c.expected);
    }
}

TEST_F(UniqueFileNameTest, OverwriteChoosesAReplaceableFileWithoutRemovingIt)
{
    touch("scan.pdf");
    const QUrl url = uniqueFileUrl(folder(), "scan", "pdf", true, 0);
    EXPECT_EQ(chosen(url), "scan.pdf");
    // The unchanged content proves that the search only chose the name and left the replacing to
    // its caller.
    EXPECT_EQ(test::readFile(dir.filePath("scan.pdf")), "old scan.pdf");
}

TEST_F(UniqueFileNameTest, OverwriteSkipsADirectoryThatNoRenameCanReplace)
{
    // A non-empty folder cannot be replaced by a file, not even by root.
    test::writeFile(dir.filePath("scan.pdf/inside.txt"), "keep");
    // Overwriting is allowed, yet the search moves on to "scan 1.pdf" because a non-empty folder
    // already holds the bare name.
    EXPECT_EQ(chosen(uniqueFileUrl(folder(), "scan", "pdf", true, 0)), "scan 1.pdf");
    EXPECT_EQ(test::readFile(dir.filePath("scan.pdf/inside.txt")), "keep");

    // The numbered name is then tried the same way.
    touch("scan 1.pdf");
    EXPECT_EQ(chosen(uniqueFileUrl(folder(), "scan", "pdf", true, 0)), "scan 1.pdf");
    EXPECT_EQ(test::readFile(dir.filePath("scan 1.pdf")), "old scan 1.pdf");
}

TEST_F(UniqueFileNameTest, OverwriteSkipsAFileInAReadOnlyFolder)
{
    const test::PermissionBitsBindRoot asEveryUser;
    touch("scan.pdf");
    const QFile::Permissions writable = QFile::permissions(dir.path());
    // The folder becomes read and search only for its owner, so no entry in it can be replaced and
    // the overwrite search has to fall back to a numbered name.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    const QUrl url = uniqueFileUrl(folder(), "scan", "pdf", true, 0);
    // The old permissions are restored before any expectation can fail, so the temporary folder
    // can still be removed afterwards.
    QFile::setPermissions(dir.path(), writable);
    EXPECT_EQ(chosen(url), "scan 1.pdf");
    EXPECT_TRUE(QFile::exists(dir.filePath("scan.pdf")));
}

// Searches as one export makes them, two names interleaved, into two folders alike: one
// searched with a memory, one without. Every fourth output fails and is not written, so
// its name must come round again; a gap among the existing files must be filled; a
// reserved name is never taken.
TEST(UniqueFileName, MemoryChoosesTheSameNamesWithAFewChecksEach)
{
    // Both flag values run the same sixty searches in two fresh folders.
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "keep");
        QTemporaryDir with;
        QTemporaryDir without;
        for (QTemporaryDir* dir : {&with, &without}) {
            test::writeFile(dir->filePath("scan 2.pdf"), "old");
            test::writeFile(dir->filePath("scan 5.pdf"), "old");
        }
        QSet<QString> reservedWith{"scan 3.pdf"};
        QSet<QString> reservedWithout{"scan 3.pdf"};
        int checks = 0;
        // Builds a predicate over a set held by reference, so names added later in the loop are
        // seen by it. Only the memory-aided search counts its calls.
        const auto reservedIn = [](const QSet<QString>& names, int* counter) {
            return [&names, counter](const QUrl& url) {
                if (counter)
                    ++*counter;
                return names.contains(QFileInfo(url.toLocalFile()).fileName());
            };
        };
        // One memory serves all sixty searches and both base names.
        NumberedNameMemory memory;
        constexpr int kSearches = 60;
        for (int i = 0; i < kSearches; ++i) {
            // Every third search asks for "photo" and the rest ask for "scan", so two names share
            // one memory.
            const QString base = i % 3 == 0 ? QStringLiteral("photo") : QStringLiteral("scan");
            const QUrl remembered =
                uniqueFileUrl(QUrl::fromLocalFile(with.path()), base, "pdf", overwrite, 0,
                              reservedIn(reservedWith, &checks), &memory);
            const QUrl searched = uniqueFileUrl(QUrl::fromLocalFile(without.path()), base, "pdf",
                                                overwrite, 0, reservedIn(reservedWithout, nullptr));
            const QString name = QFileInfo(searched.toLocalFile()).fileName();
            // ASSERT stops at the first search whose names differ, since every later search would
            // then differ as well.
            ASSERT_EQ(QFileInfo(remembered.toLocalFile()).fileName(), name) << "search " << i;
            // Every fourth result is neither written nor reserved, so the next search for that
            // base must return the same name again.
            if (i % 4 == 3)
                continue;
            test::writeFile(with.filePath(name), "new");
            test::writeFile(without.filePath(name), "new");
            reservedWith.insert(name);
            reservedWithout.insert(name);
        }
        // Without the memory the last searches alone would take forty checks each.
        EXPECT_LE(checks, 3 * kSearches + 4);
    }
}

TEST_F(UniqueFileNameTest, ForSourceDropsOnlyTheLastExtension)
{
    const QList<QPair<QString, QString>> cases = {
        {"/pictures/photo.jpg", "photo.pdf"},
        {"/pictures/photo.final.tiff", "photo.final.pdf"},
        {"/pictures/noextension", "noextension.pdf"},
        {"/pictures/.hidden", ".hidden.pdf"},
    };
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(source.toStdString());
        EXPECT_EQ(
            chosen(uniqueFileUrlForSource(folder(), QUrl::fromLocalFile(source), "pdf", false)),
            expected);
    }
    // Once the derived name is taken, a source's name is numbered in the same way as a plain base.
    touch("photo.pdf");
    EXPECT_EQ(chosen(uniqueFileUrlForSource(folder(), QUrl::fromLocalFile("/pictures/photo.jpg"),
                                            "pdf", false)),
              "photo 1.pdf");
}

} // namespace
} // namespace folivo
