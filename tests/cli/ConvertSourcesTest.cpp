/*
 * Tests for the command-line converter that build their own inputs in a shared work folder, run
 * the program, and check exit codes, error text and the pages of the written PDF. Helpers create
 * images only when missing, write password files, and read page widths or counts back through
 * engine test tools. The folder tests rely on the layout scanFolder makes: digit names, a hidden
 * image and a subfolder. The module test copies the built program into fresh folders beside an
 * intact, missing, truncated or bit-flipped image module. The last two tests drive CliInteraction
 * directly through a scripted subclass and in-memory text streams.
 */
#include "cli/CliApplication.h"
#include "cli/CliInteraction.h"
#include "engine/PdfChecks.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <gtest/gtest.h>

#include <optional>

namespace folivo::cli {
namespace {

// The file is created only when nothing is at the path yet, so later calls with the same relative
// path reuse it and keep its first size even if other dimensions are passed.
QString image(const QString& relative, int width, int height)
{
    const QString path =
        test::workFolder(QStringLiteral("convert-sources")) + QLatin1Char('/') + relative;
    if (!QFile::exists(path))
        enginetest::saveImage(enginetest::flatImage(width, height, {30, 90, 200}), path);
    return path;
}

// Unlike image, this always rewrites the file, so the program reads exactly the content of the
// latest call.
QString passwordFile(const char* name, const QByteArray& content)
{
    const QString file = test::workFolder(QStringLiteral("convert-sources")) + QLatin1Char('/') +
                         QLatin1String(name);
    test::writeFile(file, content);
    return file;
}

using test::runCli;

std::vector<int> widths(const QString& pdf)
{
    std::vector<int> result;
    for (const enginetest::PageFacts& page : enginetest::readPages(pdf))
        result.push_back(int(page.mediaWidth + 0.5));
    return result;
}

// Reads the page count that pdfinfo reports when opened with the given user password, or -1 if its
// output has no "Pages:" line, which the caller's ASSERT_GT then rejects.
int pdfinfoPages(const QString& file, const QString& password)
{
    const QString out = QString::fromUtf8(
        enginetest::runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-upw"), password, file})
            .out);
    // mid(6) drops the six characters of "Pages:" before the number is trimmed and parsed.
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// A folder with digit runs in its names, a hidden image, and a subfolder holding an image
// and a file that is not convertible.
QString scanFolder()
{
    const QString root =
        test::workFolder(QStringLiteral("convert-sources")) + QStringLiteral("/scans");
    // The widths tell pages apart: "scan 2" (20) must come before "scan 10" (100) in display order
    // even though a plain text sort would put "scan 10" first.
    image(QStringLiteral("scans/scan 10.png"), 100, 30);
    image(QStringLiteral("scans/scan 2.png"), 20, 30);
    // Width 33 would show up in the page widths if the hidden file were ever converted.
    image(QStringLiteral("scans/.hidden.png"), 33, 30);
    image(QStringLiteral("scans/inner/page.png"), 50, 30);
    test::writeFile(root + QStringLiteral("/inner/notes.txt"), "not a picture");
    return root;
}

// Without -r the subfolder is not entered, so notes.txt is never seen and the run has no errors at
// all.
TEST(ConvertSources, AFolderGivesItsFilesInDisplayOrderAndItsSubfoldersOnlyWithRecursive)
{
    const QString folder = scanFolder();
    const QString flat =
        test::workFolder(QStringLiteral("convert-sources")) + QStringLiteral("/flat.pdf");
    const enginetest::ProcessResult top = runCli({"-o", flat, folder});
    EXPECT_EQ(top.exitCode, ExitAllWritten) << top.err.toStdString();
    EXPECT_TRUE(top.err.isEmpty()) << top.err.toStdString();
    EXPECT_EQ(widths(flat), (std::vector<int>{20, 100}));

    const QString deep =
        test::workFolder(QStringLiteral("convert-sources")) + QStringLiteral("/deep.pdf");
    const enginetest::ProcessResult all = runCli({"-r", "-o", deep, folder});
    // The text file in the subfolder is refused, named, and makes the run a partial one.
    EXPECT_EQ(all.exitCode, ExitSomeFailed);
    EXPECT_TRUE(all.err.contains("notes.txt")) << all.err.toStdString();
    // The hidden file is neither converted nor reported as refused.
    EXPECT_FALSE(all.err.contains(".hidden")) << all.err.toStdString();
    // Subfolders are walked where they stand among the folder's entries.
    EXPECT_EQ(widths(deep), (std::vector<int>{50, 20, 100}));
    EXPECT_TRUE(enginetest::qpdfChecksClean(deep));

    // An empty folder gives no pages, so the run must end with ExitNothingWritten, name the folder
    // and leave no output file behind.
    const QString empty =
        test::workFolder(QStringLiteral("convert-sources")) + QStringLiteral("/nothing-here");
    QDir().mkpath(empty);
    const QString none =
        test::workFolder(QStringLiteral("convert-sources")) + QStringLiteral("/none.pdf");
    const enginetest::ProcessResult nothing = runCli({"-o", none, empty});
    EXPECT_EQ(nothing.exitCode, ExitNothingWritten);
    EXPECT_TRUE(nothing.err.contains(empty.toUtf8())) << nothing.err.toStdString();
    EXPECT_FALSE(QFile::exists(none));
}

// Options apply to the sources after them: the single image before --rotate keeps its 70-point
// width, and each folder image turned by 270 degrees takes its 30-pixel height as its width.
TEST(ConvertSources, RotateTurnsEveryFileOfAFolderAfterIt)
{
    const QString folder = scanFolder();
    const QString output =
        test::workFolder(QStringLiteral("convert-sources")) + QStringLiteral("/turned.pdf");
    const QString single = image(QStringLiteral("single.png"), 70, 40);
    const enginetest::ProcessResult run = runCli({"-o", output, single, "--rotate", "270", folder});
    EXPECT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    const std::vector<enginetest::PageFacts> pages = enginetest::readPages(output);
    // Three pages, because no -r is given and only the two visible top-level images of the folder
    // are added.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NEAR(pages[0].mediaWidth, 70, 1e-6);
    for (size_t i = 1; i < pages.size(); ++i) {
        EXPECT_NEAR(pages[i].mediaWidth, 30, 1e-6) << i;
    }
    // Heights 20 then 100 are the original widths, which shows the display order holds after
    // turning.
    EXPECT_NEAR(pages[1].mediaHeight, 20, 1e-6);
    EXPECT_NEAR(pages[2].mediaHeight, 100, 1e-6);
}

// folivo-cli reads images through a module installed beside it. Copied somewhere without it,
// or with a damaged copy of it (cut short, one byte changed), the program still merges PDFs,
// and says why each image fails, in --json too, instead of crashing or passing over it.
TEST(ConvertSources, WithoutItsImageModuleImagesFailWithTheReasonAndPdfsStillMerge)
{
    const QString built = test::builtProgram(QStringLiteral("folivo-cli"));
    const QString builtModule = QStringLiteral(FOLIVO_IMAGE_MODULE_FILE);
    // The module's path relative to the program's folder, so every copy below puts the module at
    // the same relative place.
    const QString relativeModule = QFileInfo(built).dir().relativeFilePath(builtModule);
    const QByteArray module = test::readFile(builtModule);
    const QByteArray record = test::readFile(builtModule + QStringLiteral(".sum"));
    // A module this large makes the half and flipped variants real damage to its content rather
    // than to a tiny file.
    ASSERT_GT(module.size(), 100000);
    ASSERT_FALSE(record.isEmpty());
    QByteArray flipped = module;
    // XOR with 0x20 changes one bit of the middle byte; the size is unchanged, so only a check of
    // the content can tell this copy apart.
    flipped[module.size() / 2] = char(flipped[module.size() / 2] ^ 0x20);

    const QString picture =
        test::workFolder(QStringLiteral("convert-sources")) + QStringLiteral("/lone.jpg");
    enginetest::saveImage(enginetest::flatImage(40, 30, {30, 90, 200}), picture);
    const QString pdf =
        test::workFolder(QStringLiteral("convert-sources")) + QStringLiteral("/lone-source.pdf");
    ASSERT_EQ(runCli({"-q", "-o", pdf, image(QStringLiteral("lone.png"), 40, 30)}).exitCode,
              ExitAllWritten);

    const struct {
        const char* name;
        std::optional<QByteArray> module; // none: no module at all
        const char* reason;               // in the image's reason; empty: the image converts
    } cases[] = {
        {"intact", module, ""},
        {"missing", std::nullopt, "folivo-images.so"},
        {"half", module.left(module.size() / 2), "is damaged"},
        {"flipped", flipped, "is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = test::workFolder(QStringLiteral("convert-sources")) +
                             QStringLiteral("/lone-") + QLatin1String(c.name);
        QDir(root).removeRecursively();
        const QString lone = root + QStringLiteral("/bin/folivo-cli");
        QDir().mkpath(QFileInfo(lone).absolutePath());
        ASSERT_TRUE(QFile::copy(built, lone));
        // The missing case writes neither the module nor its .sum record; the other cases always
        // copy the record of the intact module.
        if (c.module) {
            const QString copied = QDir::cleanPath(root + QStringLiteral("/bin/") + relativeModule);
            QDir().mkpath(QFileInfo(copied).absolutePath());
            test::writeFile(copied, *c.module);
            test::writeFile(copied + QStringLiteral(".sum"), record);
        }

        const QString merged = root + QStringLiteral("/merged.pdf");
        // Merging two PDFs needs no image support, so this must succeed in all four cases.
        const enginetest::ProcessResult pdfs =
            enginetest::runTool(lone, {"-q", "-o", merged, pdf, pdf});
        EXPECT_EQ(pdfs.exitCode, ExitAllWritten) << pdfs.err.toStdString();
        EXPECT_EQ(enginetest::readPages(merged).size(), 2u);

        const QString mixed = root + QStringLiteral("/mixed.pdf");
        const enginetest::ProcessResult images =
            enginetest::runTool(lone, {"--json", "-o", mixed, picture, pdf});
        const QString err = QString::fromUtf8(images.err);
        const QJsonObject report = QJsonDocument::fromJson(images.out).object();
        const QJsonArray skipped = report.value("skipped").toArray();
        // An empty reason marks the intact case: both sources convert and nothing is skipped.
        if (!*c.reason) {
            EXPECT_EQ(images.exitCode, ExitAllWritten) << err.toStdString();
            EXPECT_EQ(enginetest::readPages(mixed).size(), 2u);
            EXPECT_TRUE(skipped.isEmpty());
            continue;
        }
        // In the damaged and missing cases the image is skipped while the PDF is still written, so
        // the run is partial, not crashed, and the output has one page.
        ASSERT_EQ(images.exitCode, ExitSomeFailed) << "crashed or hung: " << err.toStdString();
        EXPECT_EQ(enginetest::readPages(mixed).size(), 1u);
        EXPECT_TRUE(enginetest::qpdfChecksClean(mixed));
        EXPECT_TRUE(err.contains("image support did not load")) << err.toStdString();
        EXPECT_TRUE(err.contains(c.reason)) << err.toStdString();
        ASSERT_EQ(skipped.size(), 1) << images.out.toStdString();
        EXPECT_EQ(skipped[0].toObject().value("source").toString(), picture);
        const QString reason = skipped[0].toObject().value("reason").toString();
        EXPECT_TRUE(reason.contains("image support did not load")) << reason.toStdString();
        EXPECT_TRUE(reason.contains("folivo-images.so")) << reason.toStdString();
        EXPECT_TRUE(reason.contains(c.reason)) << reason.toStdString();
        // Even a partial run lists its written file under outputs.
        EXPECT_EQ(report.value("outputs").toArray(), QJsonArray{mixed});
    }
}

TEST(ConvertSources, LockedPDFsTakeThePasswordFileLinesInOrder)
{
    const QString locked =
        test::corpusPath(QStringLiteral("pdfs/pdfjs-print_protection-aes256-user.pdf"));
    // The known password gives the reference page count that the merged output is checked against.
    const int lockedPages = pdfinfoPages(locked, QStringLiteral("password"));
    ASSERT_GT(lockedPages, 0);
    const QString good = image(QStringLiteral("plain.png"), 40, 40);

    // The second line opens it, after the first was refused.
    const QString output =
        test::workFolder(QStringLiteral("convert-sources")) + QStringLiteral("/unlocked.pdf");
    const enginetest::ProcessResult opened =
        runCli({"--password-file", passwordFile("lines.txt", "wrong\npassword\n"), "-o", output,
                good, locked});
    EXPECT_EQ(opened.exitCode, ExitAllWritten) << opened.err.toStdString();
    // Nothing to say but that the output no longer keeps the file's print protection.
    const QStringList told = QString::fromUtf8(opened.err).split('\n', Qt::SkipEmptyParts);
    // Exactly one line on stderr; a message about the refused first password line would make this
    // fail.
    ASSERT_EQ(told.size(), 1) << opened.err.toStdString();
    EXPECT_TRUE(told[0].startsWith("folivo-cli: warning: ")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QFileInfo(locked).fileName())) << told[0].toStdString();
    // One page from the image plus every page of the locked file.
    EXPECT_EQ(int(enginetest::readPages(output).size()), 1 + lockedPages);
    EXPECT_TRUE(enginetest::qpdfChecksClean(output));

    // No line opens it and nobody can be asked: skipped and named, the rest written.
    for (const QStringList& passwordFlags :
         {QStringList{"--password-file", passwordFile("wrong.txt", "wrong\nworse\n")},
          QStringList{}}) {
        const QString partial =
            test::workFolder(QStringLiteral("convert-sources")) + QStringLiteral("/partial.pdf");
        // Removing the output first keeps a file from the earlier iteration from passing the page
        // check.
        QFile::remove(partial);
        const enginetest::ProcessResult skipped =
            runCli(passwordFlags + QStringList{"-o", partial, good, locked});
        EXPECT_EQ(skipped.exitCode, ExitSomeFailed) << skipped.err.toStdString();
        EXPECT_TRUE(skipped.err.contains("pdfjs-print_protection-aes256-user.pdf"))
            << skipped.err.toStdString();
        // Only the image's page is written.
        EXPECT_EQ(enginetest::readPages(partial).size(), 1u);
    }
}

// Answers from a script in place of a terminal.
class ScriptedInteraction final : public CliInteraction {
public:
    // The passwords and stream go to CliInteraction; only whether a terminal is present is kept
    // here.
    ScriptedInteraction(QStringList passwords, QTextStream& err, bool terminal)
        : CliInteraction(std::move(passwords), err), m_terminal(terminal)
    {}
    // Counts calls to askUser so the test can tell whether the terminal was reached.
    int asked = 0;

protected:
    bool canAsk() const override { return m_terminal; }
    PasswordAnswer askUser(const PasswordRequest&) override
    {
        ++asked;
        // Each call answers Unlock with "typed", the same answer every time.
        return {PasswordAnswer::Choice::Unlock, QStringLiteral("typed"), false};
    }

private:
    bool m_terminal;
};

TEST(CliInteraction, PasswordLinesRestartForEachFileAndThenTheTerminalIsAsked)
{
    QString errText;
    QTextStream err(&errText);
    const PasswordRequest first{
        QUrl::fromLocalFile(QStringLiteral("/a.pdf")), QStringLiteral("a.pdf"), {}, false};
    // A copy of first marked as a retry, standing for the same file after the previous password
    // was refused.
    PasswordRequest again = first;
    again.retry = true;

    for (const bool terminal : {false, true}) {
        ScriptedInteraction interaction({QStringLiteral("one"), QStringLiteral("two")}, err,
                                        terminal);
        // The first request takes the first line, the retry the second.
        EXPECT_EQ(interaction.askPassword(first).password, QStringLiteral("one"));
        EXPECT_EQ(interaction.askPassword(again).password, QStringLiteral("two"));
        // With both lines used up, a terminal is asked once and its answer unlocks; without one
        // the file is skipped.
        const PasswordAnswer past = interaction.askPassword(again);
        EXPECT_EQ(past.choice,
                  terminal ? PasswordAnswer::Choice::Unlock : PasswordAnswer::Choice::Skip);
        EXPECT_EQ(interaction.asked, terminal ? 1 : 0);
        // The next locked file starts with the first line again.
        EXPECT_EQ(interaction.askPassword(first).password, QStringLiteral("one"));
    }
}

TEST(CliInteraction, TypedAnswersAreReadLineByLine)
{
    struct Case {
        QString input;
        TypedAnswer::Kind kind;
        QString password;
    };
    // An empty line skips; only the exact line ":cancel" or end of input cancels; any other text,
    // trailing spaces and a missing line end included, is the password as typed.
    const QList<Case> cases = {
        {QStringLiteral("\n"), TypedAnswer::Kind::Skip, {}},
        {QStringLiteral(":cancel\n"), TypedAnswer::Kind::Cancel, {}},
        {QString(), TypedAnswer::Kind::Cancel, {}}, // Ctrl-D
        {QStringLiteral("two words \n"), TypedAnswer::Kind::Password, QStringLiteral("two words ")},
        {QStringLiteral("no line end"), TypedAnswer::Kind::Password, QStringLiteral("no line end")},
        {QStringLiteral(":cancelled\n"), TypedAnswer::Kind::Password, QStringLiteral(":cancelled")},
    };
    for (const Case& c : cases) {
        QString text = c.input;
        QTextStream in(&text);
        const TypedAnswer answer = readPasswordAnswer(in);
        EXPECT_EQ(answer.kind, c.kind) << c.input.toStdString();
        EXPECT_EQ(answer.password, c.password) << c.input.toStdString();
    }

    // Two reads from one stream: readPasswordAnswer must take only its own line so that readYes
    // sees "y".
    QString twoAnswers = QStringLiteral("secret\ny\n");
    QTextStream in(&twoAnswers);
    EXPECT_EQ(readPasswordAnswer(in).password, QStringLiteral("secret"));
    EXPECT_TRUE(readYes(in));
    // An empty line, "n", end of input and any other text all count as no.
    for (const char* reply : {"\n", "n\n", "", "no thanks\n"}) {
        QString text = QString::fromLatin1(reply);
        QTextStream no(&text);
        EXPECT_FALSE(readYes(no)) << reply;
    }
    // "Yes" with a capital letter is also accepted.
    QString yes = QStringLiteral("Yes\n");
    QTextStream yesIn(&yes);
    EXPECT_TRUE(readYes(yesIn));
}

} // namespace
} // namespace folivo::cli
