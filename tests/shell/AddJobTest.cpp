/*
 * Tests AddJob, which turns given URLs into rows of a SourceListModel. Folders are walked in
 * display order, hidden entries skipped and links to folders refused; every entry not taken is
 * reported with a reason, and rows carry size, angle, kind, icon and, for PDFs, page count and
 * password. ScriptedInteraction stands in for the user: it feeds prepared password answers in
 * order and records what was asked, refused and reported. Further tests cover insertion at a row,
 * cancellation and the job's lock, running on a worker thread, and addSourcesForCli, which
 * collects items with angles for the command line.
 */
#include "shell/AddJob.h"

#include "finishing/PdfTools.h"
#include "shell/ExportDriver.h"
#include "shell/SourceListFixtures.h"
#include "shell/SourceListModel.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace folivo {
namespace {

using listtest::PdfFixture;
using listtest::ScriptedInteraction;
using listtest::writeImage;
using listtest::writePdf;

QUrl urlOf(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// Path of an item relative to root, taken from its FilePath URL, so expectations can be written as
// short names.
QString relativeName(const SourceItem& item, const QString& root)
{
    return QDir(root).relativeFilePath(
        item.value(QLatin1String(item::FilePath)).toUrl().toLocalFile());
}

QStringList relativeNames(const QList<SourceItem>& items, const QString& root)
{
    QStringList names;
    for (const SourceItem& item : items)
        names.append(relativeName(item, root));
    return names;
}

// Runs one add job into a fresh list.
struct ListRun {
    SourceListModel model;
    ScriptedInteraction interaction;
    QMutex lock;
    // Declared after the model, interaction and lock, so those are constructed first and the job's
    // references to them are valid.
    AddJob job{lock, model, interaction};
};

class AddJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own temporary directory, removed with the fixture.
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
    }
    QString path(const QString& relative) const { return root + QLatin1Char('/') + relative; }

    QTemporaryDir dir;
    QString root;
};

// A folder as a scanner or a camera leaves it, with the things a walk must not take.
class FolderWalk : public AddJobTest {
protected:
    void SetUp() override
    {
        AddJobTest::SetUp();
        folder = path(QStringLiteral("scans"));
        // "Scan 1", "scan 2" and "scan 10" test that ordering ignores case and compares numbers by
        // value; the hidden file and hidden folder test skipping.
        for (const char* name : {"scan 10.png", "scan 2.png", "Scan 1.png", ".hidden.png",
                                 "sub/a.png", "sub/deeper/b.png", ".hiddendir/c.png", "zz.png"})
            writeImage(folder + QLatin1Char('/') + QLatin1String(name), 8, 6);
        // A text file, an empty file and a PNG-named file that does not decode, each to be refused
        // for its own reason.
        test::writeFile(folder + QStringLiteral("/notes.txt"), "not an image\n");
        test::writeFile(folder + QStringLiteral("/empty.png"), {});
        test::writeFile(folder + QStringLiteral("/broken.png"), "\x89PNG\r\n\x1a\n broken");
        // A link to a file is a file; links to folders are not followed: they may lead out of
        // the tree, or back to a folder above it.
        ASSERT_TRUE(QFile::link(folder + QStringLiteral("/scan 2.png"),
                                folder + QStringLiteral("/linked.png")));
        // sub/up points back at the scan folder itself, so following it during a walk would loop.
        ASSERT_TRUE(QFile::link(folder, folder + QStringLiteral("/sub/up")));
        ASSERT_TRUE(QFile::link(folder + QStringLiteral("/sub"), folder + QStringLiteral("/side")));
    }
    QString folder;
};

TEST_F(FolderWalk, FoldersAreWalkedInDisplayOrderSkippingHiddenEntries)
{
    // Expected order starts with "linked.png", then "Scan 1.png", "scan 2.png", "scan 10.png",
    // which shows case is ignored and numbers compare by value. The flat walk leaves sub out; the
    // recursive one includes sub and sub/deeper but not the hidden folder.
    const struct {
        const char* name;
        bool recursive;
        QStringList expected;
    } cases[] = {
        {"flat", false, {"linked.png", "Scan 1.png", "scan 2.png", "scan 10.png", "zz.png"}},
        {"recursive",
         true,
         {"linked.png", "Scan 1.png", "scan 2.png", "scan 10.png", "sub/a.png", "sub/deeper/b.png",
          "zz.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListRun run;
        const AddJobResult result =
            run.job.AddUrlsIntoImageListView({urlOf(folder)}, c.recursive, 0);
        EXPECT_EQ(relativeNames(run.model.items(), folder), c.expected);
        // The model starts empty and fromIndex is 0, so the block starts at row 0.
        EXPECT_EQ(result.firstRow, 0);
        EXPECT_EQ(result.insertedCount, c.expected.size());
        // One folder was given, so there is one count, holding every item found under it.
        EXPECT_EQ(result.insertedPerSource, QList<int>({int(c.expected.size())}));
        EXPECT_FALSE(result.cancelled);
        for (const SourceItem& item : run.model.items()) {
            // Every item remembers the folder it was found through, even those found in its
            // subfolders.
            EXPECT_EQ(item.value(QLatin1String(item::ParentFolderName)).toUrl(), urlOf(folder));
            EXPECT_EQ(item.value(QLatin1String(item::FileType)).toInt(), int(InputKindImage));
            EXPECT_EQ(item.value(QLatin1String(item::Kind)).toString(),
                      QStringLiteral("PNG image"));
        }
        // The list is compared exactly, so order matters: in the recursive walk the two folder
        // links are reported after the refused files.
        QList<std::pair<QString, RefusalReason>> refused{
            {"broken.png", RefusalReason::UnreadableImage},
            {"empty.png", RefusalReason::EmptyFile},
            {"notes.txt", RefusalReason::NotConvertible},
        };
        // Walking down, the links to folders are told, not followed.
        if (c.recursive)
            refused += {{"side", RefusalReason::LinkToFolder}, {"up", RefusalReason::LinkToFolder}};
        EXPECT_EQ(run.interaction.refused, refused);
        // One started and one finished call per job, however many entries are refused.
        EXPECT_EQ(run.interaction.started, 1);
        EXPECT_EQ(run.interaction.finished, 1);
    }
}

// Everything a walk meets is either taken or told with its reason; nothing vanishes.
TEST_F(AddJobTest, EntriesThatCannotBeAddedAreToldWithTheirReason)
{
    const QString folder = path(QStringLiteral("odd"));
    writeImage(folder + QStringLiteral("/fine.png"), 8, 6);
    // A name given as raw bytes and created with open(), since a QString path could not express
    // it; the walk must report it as UndecodableName.
    const QByteArray latin1 = QFile::encodeName(folder) + "/caf\xe9.png";
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // A FIFO with an image extension is not a regular file and must be refused as NotAFile rather
    // than read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/queue.png")).constData(), 0644),
              0);
    // A link whose target does not exist must be refused as BrokenLink.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/gone.png"),
                            folder + QStringLiteral("/dangling.png")));
    ListRun run;
    const AddJobResult result = run.job.AddUrlsIntoImageListView({urlOf(folder)}, true, 0);
    EXPECT_EQ(result.insertedCount, 1);
    QList<RefusalReason> reasons;
    for (const auto& [name, reason] : run.interaction.refused)
        reasons.append(reason);
    // Sorted because the walk order of these entries is not what is tested; the expected list is
    // written in the enum's order.
    std::sort(reasons.begin(), reasons.end());
    EXPECT_EQ(reasons, (QList<RefusalReason>{RefusalReason::UndecodableName,
                                             RefusalReason::BrokenLink, RefusalReason::NotAFile}));
    // Every refusal comes with a non-empty message for the user.
    for (const QString& message : run.interaction.refusalMessages)
        EXPECT_FALSE(message.isEmpty());
    // A name Qt cannot carry is one it cannot remove either.
    ::unlink(latin1.constData());
}

TEST_F(FolderWalk, FilesGivenDirectlyKeepTheirOrderAndHaveNoParentFolder)
{
    ListRun run;
    // Five URLs: a file, a hidden file named directly, a missing file, a folder with a trailing
    // slash, and another file.
    const QList<QUrl> urls{
        urlOf(folder + QStringLiteral("/zz.png")), urlOf(folder + QStringLiteral("/.hidden.png")),
        urlOf(folder + QStringLiteral("/missing.png")), urlOf(folder + QStringLiteral("/sub/")),
        urlOf(folder + QStringLiteral("/Scan 1.png"))};
    const AddJobResult result = run.job.AddUrlsIntoImageListView(urls, false, 0);
    // A hidden file given by name is taken, since hiding applies only to walked entries; sub gives
    // only a.png because the walk is flat.
    EXPECT_EQ(relativeNames(run.model.items(), folder),
              QStringList({"zz.png", ".hidden.png", "sub/a.png", "Scan 1.png"}));
    // One count per URL in order, 0 for the missing file.
    EXPECT_EQ(result.insertedPerSource, QList<int>({1, 1, 0, 1, 1}));
    // Files given directly carry no ParentFolderName; only the item found through sub does.
    EXPECT_FALSE(run.model.item(0).contains(QLatin1String(item::ParentFolderName)));
    EXPECT_FALSE(run.model.item(1).contains(QLatin1String(item::ParentFolderName)));
    // A folder named with a trailing slash is the same folder.
    EXPECT_EQ(run.model.item(2).value(QLatin1String(item::ParentFolderName)).toUrl(),
              urlOf(folder + QStringLiteral("/sub")));
    EXPECT_EQ(run.model.GetPathAtIndexImageList(2), urlOf(folder + QStringLiteral("/sub/a.png")));
    ASSERT_EQ(run.interaction.refused.size(), 1);
    EXPECT_EQ(run.interaction.refused[0],
              std::make_pair(QStringLiteral("missing.png"), RefusalReason::NotFound));
    // The message for the missing file names it.
    EXPECT_TRUE(run.interaction.refusalMessages[0].contains(QLatin1String("missing.png")));
}

TEST_F(FolderWalk, ItemsGoInAtTheGivenRowAsOneBlock)
{
    // An index inside the list inserts the two files there as one block; -1 or an index past the
    // end appends, so firstRow is 3 after three existing rows.
    const struct {
        int fromIndex;
        int firstRow;
        QStringList names;
    } cases[] = {
        {1, 1, {"0", "Scan 1.png", "zz.png", "1", "2"}},
        {0, 0, {"Scan 1.png", "zz.png", "0", "1", "2"}},
        {3, 3, {"0", "1", "2", "Scan 1.png", "zz.png"}},
        {-1, 3, {"0", "1", "2", "Scan 1.png", "zz.png"}},
        {7, 3, {"0", "1", "2", "Scan 1.png", "zz.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromIndex);
        ListRun run;
        // Three placeholder rows whose file path column shows only the file names 0, 1 and 2.
        for (int i = 0; i < 3; ++i) {
            SourceItem item;
            item.insert(QLatin1String(item::FilePath), urlOf(QStringLiteral("/x/%1").arg(i)));
            run.model.insertItem(-1, item);
        }
        const AddJobResult result =
            run.job.AddUrlsIntoImageListView({urlOf(folder + QStringLiteral("/Scan 1.png")),
                                              urlOf(folder + QStringLiteral("/zz.png"))},
                                             false, c.fromIndex);
        EXPECT_EQ(result.firstRow, c.firstRow);
        EXPECT_EQ(result.insertedCount, 2);
        QStringList names;
        for (int row = 0; row < run.model.rowCount(); ++row)
            names.append(run.model.index(row, FilePathColumn).data().toString());
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(FolderWalk, AddingRestartsTheSizeSortCycle)
{
    ListRun run;
    run.job.AddUrlsIntoImageListView({urlOf(folder)}, false, 0);
    // Ascending then descending by size leaves the width flag clear, the state a new job must
    // reset.
    run.model.sort(SizeColumn, Qt::AscendingOrder);
    run.model.sort(SizeColumn, Qt::DescendingOrder);
    ASSERT_FALSE(run.model.sortedBywidthFlag());
    int cleared = 0;
    QObject::connect(&run.model, &SourceListModel::sortDescriptorsCleared, [&] { ++cleared; });
    // Even a job that adds nothing starts the cycle again, as the header loses its sort.
    run.job.AddUrlsIntoImageListView({urlOf(folder + QStringLiteral("/notes.txt"))}, false, 0);
    // The clearing signal fires exactly once per job, even when the job adds nothing.
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(run.model.sortedBywidthFlag());
}

TEST_F(FolderWalk, AJobHoldsTheLockWhileItRunsAndCanBeCancelled)
{
    struct Interaction : ScriptedInteraction {
        QMutex* lock = nullptr;
        AddJob* job = nullptr;
        bool lockedDuringJob = true;
        void addingProgress(int added) override
        {
            ScriptedInteraction::addingProgress(added);
            // QMutex is not recursive, so tryLock fails even on the job's own thread while the job
            // holds the lock; a success means the lock was free during the job.
            if (lock->tryLock()) {
                lockedDuringJob = false;
                lock->unlock();
            }
            // Cancelling at the second item stops the job there, so the second URL is never
            // reached and counts 0.
            if (added == 2)
                job->cancel();
        }
    };
    SourceListModel model;
    Interaction interaction;
    QMutex lock;
    AddJob job(lock, model, interaction);
    interaction.lock = &lock;
    interaction.job = &job;
    const AddJobResult result = job.AddUrlsIntoImageListView(
        {urlOf(folder), urlOf(folder + QStringLiteral("/zz.png"))}, true, 0);
    EXPECT_TRUE(interaction.lockedDuringJob);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.insertedCount, 2);
    EXPECT_EQ(result.insertedPerSource, QList<int>({2, 0}));
    EXPECT_EQ(interaction.progress, QList<int>({1, 2}));
    EXPECT_EQ(model.rowCount(), 2);
    // The lock is released once the job returns, cancelled or not.
    EXPECT_TRUE(lock.tryLock());
    lock.unlock();
}

TEST_F(FolderWalk, AFolderThatCannotBeReadAddsNothing)
{
    const test::PermissionBitsBindRoot asEveryUser;
    const QString locked = folder + QStringLiteral("/sub");
    // Write-only for the owner, so the folder cannot be listed.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    ListRun run;
    run.job.AddUrlsIntoImageListView({urlOf(locked)}, true, 0);
    // Permissions are restored before the checks, so an assertion that ends the test early still
    // leaves the folder removable.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(run.model.rowCount(), 0);
    ASSERT_EQ(run.interaction.refused.size(), 1);
    // The unreadable folder is reported once, as UnreadableFolder, and adds no rows.
    EXPECT_EQ(run.interaction.refused[0].second, RefusalReason::UnreadableFolder);
}

TEST_F(AddJobTest, ImageRowsCarryPointSizeAndAnIcon)
{
    const QString photo = path(QStringLiteral("photo.jpg"));
    QFile::copy(test::corpusPath(QStringLiteral("images/jpeg-200dpi.jpg")), photo);
    const QString turned = path(QStringLiteral("turned.jpg"));
    writeImage(turned, 80, 40, 6);
    ListRun run;
    run.job.AddUrlsIntoImageListView({urlOf(photo), urlOf(turned)}, false, 0);
    ASSERT_EQ(run.model.rowCount(), 2);
    const SourceItem item = run.model.item(0);
    // 200 pixels at 200 dpi: one inch.
    EXPECT_DOUBLE_EQ(item.value(QLatin1String(item::Width)).toDouble(), 72.0);
    EXPECT_DOUBLE_EQ(item.value(QLatin1String(item::Height)).toDouble(), 72.0);
    // Angle starts at 0 for added images.
    EXPECT_EQ(item.value(QLatin1String(item::Angle)).toInt(), 0);
    EXPECT_EQ(item.value(QLatin1String(item::Kind)).toString(), QStringLiteral("JPEG image"));
    // Image rows have no Password or PageCount entry; those belong to PDF rows.
    EXPECT_FALSE(item.contains(QLatin1String(item::Password)));
    EXPECT_FALSE(item.contains(QLatin1String(item::PageCount)));
    const QImage icon = item.value(QLatin1String(item::Icon)).value<QImage>();
    // A square image gets a square 42 x 42 icon.
    EXPECT_EQ(icon.size(), QSize(42, 42));
    // Stored 80 x 40, shown upright as 40 x 80.
    const SourceItem upright = run.model.item(1);
    EXPECT_DOUBLE_EQ(upright.value(QLatin1String(item::Width)).toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(upright.value(QLatin1String(item::Height)).toDouble(), 80.0);
    // The icon keeps the upright shape: 40 x 80 scaled to a height of 42 gives 21 x 42.
    EXPECT_EQ(upright.value(QLatin1String(item::Icon)).value<QImage>().size(), QSize(21, 42));
    // The size column shows the upright width and height as whole numbers joined by " x ".
    EXPECT_EQ(run.model.index(1, SizeColumn).data().toString(), QStringLiteral("40 x 80"));
}

TEST_F(AddJobTest, AnImageWithoutDecodablePixelsGetsTheIconOfItsType)
{
    const QString truncated = path(QStringLiteral("cut.jpg"));
    QFile::copy(test::corpusPath(QStringLiteral("images/bad-jpeg-truncated.jpg")), truncated);
    ListRun run;
    run.job.AddUrlsIntoImageListView({urlOf(truncated)}, false, 0);
    ASSERT_EQ(run.model.rowCount(), 1);
    const SourceItem item = run.model.item(0);
    // No decoded pixels, so no Icon image; the first entry of IconNames is a themed icon named
    // after the MIME type.
    EXPECT_FALSE(item.contains(QLatin1String(item::Icon)));
    EXPECT_EQ(item.value(QLatin1String(item::IconNames)).toStringList().value(0),
              QStringLiteral("image-jpeg"));
}

TEST_F(AddJobTest, PdfRowsCarryCropBoxPageCountAndPassword)
{
    PdfFixture cropped;
    cropped.pages = 3;
    // An inherited crop box of [10 20 310 420] gives 310 - 10 = 300 by 420 - 20 = 400, as the size
    // column shows below.
    cropped.inheritedCropBox = "[10 20 310 420]";
    writePdf(path(QStringLiteral("cropped.pdf")), cropped);
    PdfFixture locked;
    locked.userPassword = "alpha";
    locked.ownerPassword = "owner";
    writePdf(path(QStringLiteral("locked.pdf")), locked);
    QFile::copy(test::corpusPath(QStringLiteral("pdfs/pypdf-geotopo-117-pages.pdf")),
                path(QStringLiteral("geotopo.pdf")));
    // Encrypted, but the empty password opens it: no question.
    QFile::copy(test::corpusPath(QStringLiteral("pdfs/qpdf-enc-R3_V2_O=master.pdf")),
                path(QStringLiteral("owner-only.pdf")));
    // A PDF saved with an .ai name is still read as a PDF, but its Kind follows the name's type.
    QFile::copy(test::corpusPath(QStringLiteral("pdfs/qpdf-inherited-rotate.pdf")),
                path(QStringLiteral("rotated.ai")));

    ListRun run;
    // One prepared answer, because only locked.pdf must ask; owner-only.pdf must open with the
    // empty password.
    run.interaction.answers = {ScriptedInteraction::unlock(QStringLiteral("alpha"))};
    const QStringList files{"cropped.pdf", "locked.pdf", "geotopo.pdf", "owner-only.pdf",
                            "rotated.ai"};
    QList<QUrl> urls;
    for (const QString& file : files)
        urls.append(urlOf(path(file)));
    run.job.AddUrlsIntoImageListView(urls, false, 0);
    ASSERT_EQ(run.model.rowCount(), 5);
    EXPECT_EQ(run.interaction.askedNames(), QStringList({"locked.pdf"}));

    const struct {
        const char* password;
        const char* kind;
    } expected[] = {
        {"", "Portable Document Format (PDF)"}, {"alpha", "Portable Document Format (PDF)"},
        {"", "Portable Document Format (PDF)"}, {"", "Portable Document Format (PDF)"},
        {"", "Adobe Illustrator Document"},
    };
    for (int row = 0; row < files.size(); ++row) {
        SCOPED_TRACE(files[row].toStdString());
        const SourceItem item = run.model.item(row);
        EXPECT_EQ(item.value(QLatin1String(item::FileType)).toInt(), int(InputKindPDF));
        EXPECT_EQ(item.value(QLatin1String(item::Kind)).toString(),
                  QString::fromUtf8(expected[row].kind));
        // Every PDF row carries a Password entry, empty when none was needed.
        ASSERT_TRUE(item.contains(QLatin1String(item::Password)));
        EXPECT_EQ(item.value(QLatin1String(item::Password)).toString(),
                  QString::fromUtf8(expected[row].password));
        EXPECT_EQ(item.value(QLatin1String(item::Angle)).toInt(), 0);
        // poppler reads the same documents independently.
        const QMap<QString, QString> info =
            test::pdfinfo(path(files[row]), QString::fromUtf8(expected[row].password));
        EXPECT_EQ(item.value(QLatin1String(item::PageCount)).toString(),
                  info.value(QStringLiteral("Pages")));
        // Compared as a prefix, because the page size line may go on after "pts".
        const QString size = QStringLiteral("%1 x %2 pts")
                                 .arg(item.value(QLatin1String(item::Width)).toDouble())
                                 .arg(item.value(QLatin1String(item::Height)).toDouble());
        EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(size))
            << info.value(QStringLiteral("Page size")).toStdString() << " vs "
            << size.toStdString();
        EXPECT_TRUE(item.value(QLatin1String(item::Icon)).value<QImage>().width() > 0);
    }
    // The size column shows the crop box, 300 x 400, not the full page.
    EXPECT_EQ(run.model.index(0, SizeColumn).data().toString(), QStringLiteral("300 x 400"));
    EXPECT_EQ(run.model.index(0, PageCountColumn).data().toString(), QStringLiteral("3"));
}

TEST_F(AddJobTest, PdfsWithoutPagesOrThatCannotBeOpenedAreRefused)
{
    PdfFixture noPages;
    noPages.pages = 0;
    // Zero fixture pages give a document without pages, refused like the corpus one.
    writePdf(path(QStringLiteral("no-pages.pdf")), noPages);
    const struct {
        const char* corpus;
        const char* name;
        RefusalReason reason;
    } cases[] = {
        {nullptr, "no-pages.pdf", RefusalReason::PDFWithoutPages},
        {"pdfs/qpdf-empty-zero-pages.pdf", "zero.pdf", RefusalReason::PDFWithoutPages},
        {"pdfs/bad-qpdf-5-bytes.pdf", "five.pdf", RefusalReason::UnreadablePDF},
        {"pdfs/bad-qpdf-pages-loop.pdf", "loop.pdf", RefusalReason::UnreadablePDF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromUtf8(c.name));
        if (c.corpus)
            QFile::copy(test::corpusPath(QString::fromUtf8(c.corpus)), file);
        ListRun run;
        run.job.AddUrlsIntoImageListView({urlOf(file)}, false, 0);
        EXPECT_EQ(run.model.rowCount(), 0);
        ASSERT_EQ(run.interaction.refused.size(), 1);
        EXPECT_EQ(run.interaction.refused[0].second, c.reason);
        // Each refusal message names its file.
        EXPECT_TRUE(run.interaction.refusalMessages[0].contains(QString::fromUtf8(c.name)));
    }
}

// A command-line merge reads each PDF once: the merge takes the documents the add job
// opened, the locked one with the password given, instead of opening the files again. Each
// file is replaced on disk in between, so only pages read at adding time can be in the output.
TEST_F(AddJobTest, ACommandLineMergeReadsTheDocumentsTheAddJobOpened)
{
    PdfFixture locked;
    locked.pages = 3;
    locked.userPassword = "alpha";
    locked.ownerPassword = "owner";
    writePdf(path(QStringLiteral("locked.pdf")), locked);
    PdfFixture plain;
    plain.pages = 2;
    writePdf(path(QStringLiteral("plain.pdf")), plain);
    // The 90 on the second source is a rotation for every page of plain.pdf, as the rotations
    // checked at the end show.
    const QList<AddJobSource> sources{{urlOf(path(QStringLiteral("locked.pdf"))), 0},
                                      {urlOf(path(QStringLiteral("plain.pdf"))), 90}};

    for (const bool keep : {false, true}) {
        ScriptedInteraction interaction;
        interaction.answers = {ScriptedInteraction::unlock(QStringLiteral("alpha"))};
        // The last argument decides whether each item keeps its opened document; without it no
        // item carries OpenedDocument.
        const CollectedSources collected = addSourcesForCli(sources, false, interaction, {}, keep);
        ASSERT_EQ(collected.items.size(), 2);
        for (const SourceItem& item : collected.items)
            EXPECT_EQ(item.contains(QLatin1String(item::OpenedDocument)), keep);
        if (!keep)
            continue;

        // Both files are replaced on disk by a one-page default document, so a merge that reopened
        // them would give 2 pages, not 5.
        for (const char* name : {"locked.pdf", "plain.pdf"}) {
            const QString replacement = path(QStringLiteral("replacement.pdf"));
            writePdf(replacement, PdfFixture{});
            ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(),
                               QFile::encodeName(path(QLatin1String(name))).constData()),
                      0);
        }
        ExportRequest request;
        request.sourceURLs = collected.items;
        request.merged = true;
        request.destinationURL = urlOf(path(QStringLiteral("merged.pdf")));
        const ExportResult result = ExportToPDF(request, nullptr);
        EXPECT_TRUE(result.mergeFailure.isEmpty()) << result.mergeFailure.toStdString();
        const QMap<QString, QString> info = test::pdfinfo(path(QStringLiteral("merged.pdf")));
        // Five pages: the locked document's 3 plus the plain one's 2, all read when the job added
        // them.
        EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("5"));
        EXPECT_EQ(test::qpdfCheck(path(QStringLiteral("merged.pdf"))), 0);
        const std::unique_ptr<QPDF> merged = test::openPdf(path(QStringLiteral("merged.pdf")));
        // The locked document's three pages keep 0; the plain one's two get its source's 90.
        EXPECT_EQ(test::pageRotations(*merged), (std::vector<long long>{0, 0, 0, 90, 90}));
    }
}

// Three documents locked with "alpha" or "beta", one open one.
class PasswordFlow : public AddJobTest {
protected:
    void SetUp() override
    {
        AddJobTest::SetUp();
        // a.pdf and c.pdf share the password alpha, so one answer for all can open both.
        for (const auto& [name, password] :
             {std::pair{"a.pdf", "alpha"}, std::pair{"b.pdf", "beta"},
              std::pair{"c.pdf", "alpha"}}) {
            PdfFixture fixture;
            fixture.userPassword = password;
            fixture.ownerPassword = "owner";
            writePdf(path(QLatin1String(name)), fixture);
        }
        writePdf(path(QStringLiteral("open.pdf")), PdfFixture{});
    }
    QList<QUrl> urls(const QStringList& names) const
    {
        QList<QUrl> list;
        for (const QString& name : names)
            list.append(urlOf(path(name)));
        return list;
    }
};

TEST_F(PasswordFlow, AnswersDecideWhatIsAddedAndWhatIsAsked)
{
    using S = ScriptedInteraction;
    // Each case lists the files in order, the scripted answers, the files asked about, whether
    // each question was a retry, the files added with their passwords, and whether the job ended
    // cancelled.
    const struct {
        const char* name;
        QStringList files;
        std::vector<PasswordAnswer> answers;
        QStringList asked;
        // A retry is true for the second and later questions about the same file after a wrong
        // password.
        QList<bool> retries;
        QStringList added;
        QStringList passwords;
        // A cancel ends the job at that file: in the last case only the first open.pdf is added,
        // and the second open.pdf and b.pdf are never reached.
        bool cancelled;
    } cases[] = {
        {"a wrong password is asked again",
         {"a.pdf"},
         {S::unlock("nope"), S::unlock("still wrong"), S::unlock("alpha")},
         {"a.pdf", "a.pdf", "a.pdf"},
         {false, true, true},
         {"a.pdf"},
         {"alpha"},
         false},
        {"the owner password opens too",
         {"b.pdf"},
         {S::unlock("owner")},
         {"b.pdf"},
         {false},
         {"b.pdf"},
         {"owner"},
         false},
        {"skip asks again for the next file",
         {"a.pdf", "b.pdf", "open.pdf"},
         {S::skip(), S::unlock("beta")},
         {"a.pdf", "b.pdf"},
         {false, false},
         {"b.pdf", "open.pdf"},
         {"beta", ""},
         false},
        {"a skip without all does not block a later password for all",
         {"b.pdf", "a.pdf", "c.pdf"},
         {S::skip(), S::unlock("alpha", true)},
         {"b.pdf", "a.pdf"},
         {false, false},
         {"a.pdf", "c.pdf"},
         {"alpha", "alpha"},
         false},
        {"skip for all leaves every later locked file out",
         {"a.pdf", "b.pdf", "open.pdf", "c.pdf"},
         {S::skip(true)},
         {"a.pdf"},
         {false},
         {"open.pdf"},
         {""},
         false},
        {"a password for all is tried first, and asked for where it fails",
         {"a.pdf", "c.pdf", "b.pdf", "open.pdf"},
         {S::unlock("alpha", true), S::unlock("beta")},
         {"a.pdf", "b.pdf"},
         {false, false},
         {"a.pdf", "c.pdf", "b.pdf", "open.pdf"},
         {"alpha", "alpha", "beta", ""},
         false},
        {"a password for all is forgotten by a later answer without it",
         {"a.pdf", "b.pdf", "c.pdf"},
         {S::unlock("alpha", true), S::unlock("beta"), S::unlock("alpha")},
         {"a.pdf", "b.pdf", "c.pdf"},
         {false, false, false},
         {"a.pdf", "b.pdf", "c.pdf"},
         {"alpha", "beta", "alpha"},
         false},
        {"cancel stops the job after the file",
         {"open.pdf", "a.pdf", "open.pdf", "b.pdf"},
         {S::unlock("wrong"), S::cancel()},
         {"a.pdf", "a.pdf"},
         {false, true},
         {"open.pdf"},
         {""},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListRun run;
        run.interaction.answers.assign(c.answers.begin(), c.answers.end());
        const AddJobResult result = run.job.AddUrlsIntoImageListView(urls(c.files), false, 0);
        EXPECT_EQ(run.interaction.askedNames(), c.asked);
        QList<bool> retries;
        for (const PasswordRequest& request : run.interaction.asked) {
            retries.append(request.retry);
            EXPECT_TRUE(request.message.contains(request.fileName));
        }
        EXPECT_EQ(retries, c.retries);
        EXPECT_EQ(relativeNames(run.model.items(), root), c.added);
        QStringList passwords;
        for (const SourceItem& item : run.model.items())
            passwords.append(item.value(QLatin1String(item::Password)).toString());
        EXPECT_EQ(passwords, c.passwords);
        EXPECT_EQ(result.cancelled, c.cancelled);
        // Every scripted answer must be used up: one left over means the job asked fewer times
        // than the case expects.
        EXPECT_TRUE(run.interaction.answers.empty());
        // Any file left out must be refused for NoPassword only.
        for (const auto& [name, reason] : run.interaction.refused)
            EXPECT_EQ(reason, RefusalReason::NoPassword) << name.toStdString();
    }
}

TEST_F(PasswordFlow, AnswersForAllLastOneJobOnly)
{
    ListRun run;
    run.interaction.answers = {ScriptedInteraction::skip(true)};
    run.job.AddUrlsIntoImageListView(urls({"a.pdf", "b.pdf"}), false, 0);
    // A skip for all within one job leaves b.pdf unasked.
    EXPECT_EQ(run.interaction.askedNames(), QStringList({"a.pdf"}));

    run.interaction.answers = {ScriptedInteraction::unlock("alpha", true)};
    // The next job asks about a.pdf again, so the first job's skip for all did not carry over; -1
    // appends after the rows already there.
    run.job.AddUrlsIntoImageListView(urls({"a.pdf"}), false, -1);
    EXPECT_EQ(run.interaction.askedNames(), QStringList({"a.pdf", "a.pdf"}));

    run.interaction.answers = {ScriptedInteraction::unlock("alpha")};
    run.job.AddUrlsIntoImageListView(urls({"c.pdf"}), false, -1);
    // c.pdf is asked about although the previous job's password for all opens it: that answer
    // ended with its job.
    EXPECT_EQ(run.interaction.askedNames(), QStringList({"a.pdf", "a.pdf", "c.pdf"}));
    EXPECT_EQ(relativeNames(run.model.items(), root), QStringList({"a.pdf", "c.pdf"}));
}

TEST_F(AddJobTest, AJobOnAWorkerThreadFillsTheListOnTheListsThread)
{
    for (int i = 0; i < 5; ++i)
        writeImage(path(QStringLiteral("f/%1.png").arg(i)), 4, 4);
    SourceListModel model;
    bool insertedOnListThread = true;
    // Records whether every rowsInserted emission ran on the model's own thread.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] {
        insertedOnListThread = insertedOnListThread && QThread::currentThread() == model.thread();
    });
    ScriptedInteraction interaction;
    QMutex lock;
    AddJob job(lock, model, interaction);
    std::atomic<bool> done{false};
    AddJobResult result;
    // The job runs on a plain thread while the main thread keeps its event loop turning, since the
    // rows are expected to be inserted on the model's thread, not the worker's.
    std::thread worker([&] {
        result = job.AddUrlsIntoImageListView({urlOf(path(QStringLiteral("f")))}, false, 0);
        done = true;
    });
    QDeadlineTimer limit(120'000);
    while (!done && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(result.insertedCount, 5);
    EXPECT_EQ(model.rowCount(), 5);
    // All five rows came in, each insert on the model's thread.
    EXPECT_TRUE(insertedOnListThread);
}

TEST_F(AddJobTest, TheCommandLineGetsItemsWithTheirAnglesAndNoIcons)
{
    writeImage(path(QStringLiteral("dir/1.png")), 4, 4);
    writeImage(path(QStringLiteral("dir/sub/2.png")), 4, 4);
    writeImage(path(QStringLiteral("3.png")), 4, 4);
    writePdf(path(QStringLiteral("4.pdf")), PdfFixture{});
    // Each source carries its own angle; items found through a folder take the folder's angle, and
    // the missing file's 180 gives no item.
    const QList<AddJobSource> sources{{urlOf(path(QStringLiteral("dir"))), 90},
                                      {urlOf(path(QStringLiteral("3.png"))), -90},
                                      {urlOf(path(QStringLiteral("missing.png"))), 180},
                                      {urlOf(path(QStringLiteral("4.pdf"))), 0}};
    for (bool recursive : {false, true}) {
        SCOPED_TRACE(recursive);
        ScriptedInteraction interaction;
        // Called without the extra arguments, so items carry no icon data.
        const CollectedSources collected = addSourcesForCli(sources, recursive, interaction);
        const QStringList expected =
            recursive ? QStringList{"dir/1.png", "dir/sub/2.png", "3.png", "4.pdf"}
                      : QStringList{"dir/1.png", "3.png", "4.pdf"};
        EXPECT_EQ(relativeNames(collected.items, root), expected);
        QList<int> angles;
        for (const SourceItem& item : collected.items) {
            angles.append(item.value(QLatin1String(item::Angle)).toInt());
            EXPECT_FALSE(item.contains(QLatin1String(item::Icon)));
            EXPECT_FALSE(item.contains(QLatin1String(item::IconNames)));
        }
        // The folder's 90 repeats for each file found in it: once flat, twice recursive.
        EXPECT_EQ(angles, recursive ? QList<int>({90, 90, -90, 0}) : QList<int>({90, -90, 0}));
        // Per-source counts in source order: the folder gives 1 flat or 2 recursive, and the
        // missing file 0.
        EXPECT_EQ(collected.result.insertedPerSource, QList<int>({recursive ? 2 : 1, 1, 0, 1}));
        // The default fixture PDF has one page.
        EXPECT_EQ(collected.items.last().value(QLatin1String(item::PageCount)).toInt(), 1);
        ASSERT_EQ(interaction.refused.size(), 1);
        EXPECT_EQ(interaction.refused[0].second, RefusalReason::NotFound);
    }
}

} // namespace
} // namespace folivo

namespace folivo {
namespace {

TEST(AddJobMessages, ProgressAndRefusalsReadAsSentences)
{
    // Both 0 and 1 use the singular key addingFile; 2 and up use addingFiles.
    EXPECT_EQ(addingProgressMessage(0), qtTrId("addingFile").arg(0));
    EXPECT_EQ(addingProgressMessage(1), qtTrId("addingFile").arg(1));
    EXPECT_EQ(addingProgressMessage(2), qtTrId("addingFiles").arg(2));
    EXPECT_TRUE(addingProgressMessage(2).contains(QLatin1String("2")));
    const RefusalReason reasons[] = {
        RefusalReason::NotFound,        RefusalReason::UnreadableFolder,
        RefusalReason::EmptyFile,       RefusalReason::NotConvertible,
        RefusalReason::UnreadableImage, RefusalReason::UnreadablePDF,
        RefusalReason::NoPassword,      RefusalReason::PDFWithoutPages,
    };
    QStringList messages;
    // Each reason's message must name the file in curly quotes, must not contain "Msg", and must
    // differ from every other reason's message.
    for (RefusalReason reason : reasons) {
        const QString message =
            refusalMessage(reason, QUrl::fromLocalFile(QStringLiteral("/in/scan 7.pdf")));
        EXPECT_TRUE(message.contains(QString::fromUtf8("“scan 7.pdf”"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QLatin1String("Msg"))) << message.toStdString();
        EXPECT_FALSE(messages.contains(message));
        messages.append(message);
    }
}

} // namespace
} // namespace folivo
