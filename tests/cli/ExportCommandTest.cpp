/*
 * Runs the command-line exporter end to end, mostly as a child process through runCli, and checks
 * four things: its exit code, the JSON report on standard output, the messages on standard error
 * and the files it leaves behind. Each test builds its inputs in its own folder from small flat
 * images, a three-page PDF copied from the test corpus, or truncated and oversized JPEGs. Two
 * tests instead parse a CliJob in process and call runConvert with a ConvertHooks status callback
 * that raises a real signal at a chosen step, then call forgetQuitSignal. The settings tests write
 * preferences or the preference file itself and remove them before they finish.
 */
#include "base/Preferences.h"
#include "cli/CliApplication.h"
#include "cli/CliOptions.h"
#include "cli/ConvertCommand.h"
#include "engine/PdfChecks.h"
#include "options/OptionFlags.h"
#include "platform/QuitSignals.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>

namespace folivo::cli {
namespace {

using test::everythingUnder;

// Writes a flat image of the given size in one colour to path and returns path, so a call can
// stand directly inside an argument list; the default width of 30 is the one later recognised as
// imageWidth 30.
QString image(const QString& path, int width = 30, int height = 20)
{
    enginetest::saveImage(enginetest::flatImage(width, height, {20, 90, 200}), path);
    return path;
}

using test::runCli;

// Collects the strings of a JSON array; by Qt's defaults a value that is not an array yields an
// empty list, and an entry that is not a string becomes an empty string.
QStringList jsonStrings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& entry : value.toArray())
        list.append(entry.toString());
    return list;
}

// root/a.png, root/sub/b.png and root/sub/report.pdf (three pages).
QString sourceTree(const char* name)
{
    // Each caller passes its own name, so every test works in a separate folder under
    // export-command and cannot see another test's files.
    const QString root = test::freshFolder(QStringLiteral("export-command/") + name);
    image(root + QStringLiteral("/a.png"));
    image(root + QStringLiteral("/sub/b.png"));
    // The copy's result is not checked; without the corpus file the tree holds only the two
    // images, and the three-output expectations below then fail.
    QFile::copy(test::corpusPath(QStringLiteral("pdfs/pdfjs-three_pages_tagged.pdf")),
                root + QStringLiteral("/sub/report.pdf"));
    return root;
}

// With -r and --beside every source is written next to itself: a.png gives a.pdf, sub/b.png gives
// sub/b.pdf, and sub/report.pdf is rewritten in place, so three outputs are reported.
TEST(ExportCommand, BesideWritesNextToEachSourceAndReportsOneJsonDocument)
{
    const QString root = sourceTree("beside");
    const enginetest::ProcessResult run = runCli({"-r", "--beside", "--json", root});
    EXPECT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(report.value("outcome").toInt(), 1);
    EXPECT_EQ(report.value("exitCode").toInt(), 0);
    EXPECT_EQ(jsonStrings(report.value("outputs")),
              (QStringList{root + "/a.pdf", root + "/sub/b.pdf", root + "/sub/report.pdf"}));
    EXPECT_TRUE(report.value("failures").toArray().isEmpty());
    // The listing shows relative paths with the folder sub as its own entry; no temporary or
    // numbered copy may appear beside the outputs.
    EXPECT_EQ(everythingUnder(root),
              (QStringList{"a.pdf", "a.png", "sub", "sub/b.pdf", "sub/b.png", "sub/report.pdf"}));
    // The PDF source was replaced by its finished self.
    EXPECT_EQ(enginetest::readPages(root + QStringLiteral("/sub/report.pdf")).size(), 3u);
    EXPECT_TRUE(enginetest::qpdfChecksClean(root + QStringLiteral("/sub/report.pdf")));
    // Comparing with the corpus original proves the PDF was really rewritten, not left untouched
    // while still reading as three valid pages.
    EXPECT_NE(
        test::readFile(root + QStringLiteral("/sub/report.pdf")),
        test::readFile(test::corpusPath(QStringLiteral("pdfs/pdfjs-three_pages_tagged.pdf"))));
}

TEST(ExportCommand, KeepTreeMirrorsTheFoldersAndPreserveDatesCopiesTheTimes)
{
    const QString root = sourceTree("tree");
    // A fixed moment far in the past, so a copied modification time cannot equal the output's own
    // write time by chance.
    const QDateTime then = QDateTime::fromSecsSinceEpoch(1000000000);
    QFile b(root + QStringLiteral("/sub/b.png"));
    // Opening for append leaves the content intact, and setFileTime needs an open file.
    ASSERT_TRUE(b.open(QIODevice::Append));
    b.setFileTime(then, QFileDevice::FileModificationTime);
    b.close();
    const QString out = test::freshFolder("export-command/tree-out");
    const enginetest::ProcessResult run =
        runCli({"-r", "-d", out, "--keep-tree", "--preserve-dates", root});
    EXPECT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    // --keep-tree reproduces sub under the output folder, and only PDFs appear there: no source is
    // copied along.
    EXPECT_EQ(everythingUnder(out), (QStringList{"a.pdf", "sub", "sub/b.pdf", "sub/report.pdf"}));
    // Only b.png was given the old time, so equality here shows --preserve-dates carried that
    // source's time over to its own output.
    EXPECT_EQ(QFileInfo(out + QStringLiteral("/sub/b.pdf")).lastModified(), then);
    // A run that preserves dates must not print even a warning.
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(ExportCommand, AFailedSourceOfAMergeIsNamedInTheReport)
{
    const QString folder = test::freshFolder("export-command/merge-failure");
    // It passes for a JPEG when listed; its data ends early.
    const QString broken = folder + QStringLiteral("/broken.jpg");
    // Keeping two thirds of a 200 by 150 noise JPEG leaves its header whole, so the file is listed
    // as a JPEG, but its image data is cut short.
    const QByteArray whole = enginetest::noiseJpeg(200, 150);
    test::writeFile(broken, whole.left(whole.size() * 2 / 3));
    image(folder + QStringLiteral("/whole.jpg"));
    const QString output = folder + QStringLiteral("/all.pdf");
    // The broken file sits between two good sources, so the merge has to carry on past a failure
    // in the middle.
    const enginetest::ProcessResult run =
        runCli({"--json", "-o", output, folder + QStringLiteral("/whole.jpg"), broken,
                image(folder + QStringLiteral("/last.png"))});
    EXPECT_EQ(run.exitCode, ExitSomeFailed) << run.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(report.value("outcome").toInt(), 7);
    // The merged file is still reported as an output although one of its sources failed.
    EXPECT_EQ(jsonStrings(report.value("outputs")), QStringList{output});
    const QJsonArray failures = report.value("failures").toArray();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.at(0).toObject().value("source").toString(), broken);
    // Two pages, from whole.jpg and last.png; the broken source contributes none.
    EXPECT_EQ(enginetest::readPages(output).size(), 2u);
}

TEST(ExportCommand, AJpegWhoseDataEndsEarlyFailsByNameAndTheRestIsWritten)
{
    const QString folder = test::freshFolder("export-command/data-ends-early");
    // Its frame claims 15000 x 15000 pixels; its scan data holds 200 x 150.
    const QString claims = folder + QStringLiteral("/claims.jpg");
    // withClaimedSize changes only the frame's stated size, so the decoder expects far more data
    // than the scan holds.
    test::writeFile(claims,
                    enginetest::withClaimedSize(enginetest::noiseJpeg(200, 150), 15000, 15000));
    // The translated message with this file's path filled in, so each check below matches the
    // exact wording for this file.
    const QString said = qtTrId("ErrorImageDataEndsEarly").arg(claims);
    const QString output = folder + QStringLiteral("/all.pdf");
    const enginetest::ProcessResult merged =
        runCli({"-o", output, claims, image(folder + QStringLiteral("/fine.png"))});
    EXPECT_EQ(merged.exitCode, ExitSomeFailed) << merged.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(merged.err).contains(said)) << merged.err.toStdString();
    // The single page must come from fine.png, recognised by the 30-pixel width image() gives it.
    const std::vector<enginetest::PageFacts> pages = enginetest::readPages(output);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].imageWidth, 30);

    const QString alone = folder + QStringLiteral("/alone");
    // Converting the bad file alone writes nothing, which turns the result into ExitNothingWritten
    // and leaves no entry under alone.
    const enginetest::ProcessResult single = runCli({"-d", alone, claims});
    EXPECT_EQ(single.exitCode, ExitNothingWritten) << single.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(single.err).contains(said)) << single.err.toStdString();
    EXPECT_TRUE(QDir(alone).isEmpty());

    // --identify reports on standard output and exits with 2 for this file, naming the early end
    // of its data.
    const enginetest::ProcessResult identified = runCli({"--identify", claims});
    EXPECT_EQ(identified.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(identified.out).contains(qtTrId("IdentifyDataEndsEarly")))
        << identified.out.toStdString();
}

TEST(ExportCommand, InterruptKeepsFinishedOutputsAndLeavesNoIntermediate)
{
    const QString folder = test::freshFolder("export-command/interrupt");
    CliJob job;
    const QString out = folder + QStringLiteral("/out");
    // Parsed in process instead of through runCli so that the hook can raise the signal inside the
    // running conversion.
    const Result parsed = parseCommandLine(
        {"--json", "-d", out, image(folder + QStringLiteral("/a.png")),
         image(folder + QStringLiteral("/b.png")), image(folder + QStringLiteral("/c.png"))},
        job);
    ASSERT_TRUE(parsed) << parsed.message().toStdString();
    // A listing of the system temporary folder taken before the run; an equal listing afterwards
    // shows no intermediate file outlived the interruption.
    const QStringList temporaryBefore = everythingUnder(QDir::tempPath());
    QString jsonText;
    QString errText;
    QTextStream jsonStream(&jsonText);
    QTextStream errStream(&errText);
    ConvertHooks hooks;
    // Ctrl-C as the first item is finished: a real signal through the program's handler.
    bool raised = false;
    // raised keeps SIGINT to one delivery even if status 4 is reported again for later items.
    hooks.statusSeen = [&](int status) {
        if (status == 4 && !raised) {
            raised = true;
            std::raise(SIGINT);
        }
    };
    EXPECT_EQ(runConvert(job, jsonStream, errStream, hooks), ExitInterrupted);
    forgetQuitSignal();
    // Only a.pdf exists: the first item finished before the signal, and no output of b or c was
    // kept.
    EXPECT_EQ(everythingUnder(out), QStringList{"a.pdf"});
    EXPECT_EQ(everythingUnder(QDir::tempPath()), temporaryBefore);
    // The message counts finished items against all sources, here 1 of 3.
    EXPECT_TRUE(errText.contains(QStringLiteral("interrupted after 1 of 3")))
        << errText.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(jsonText.toUtf8()).object();
    EXPECT_TRUE(report.value("cancelled").toBool());
    // The report carries the same interrupted exit code that runConvert returned.
    EXPECT_EQ(report.value("exitCode").toInt(), int(ExitInterrupted));
}

TEST(ExportCommand, TheProgressBarShowsOnlyWhereItIsWanted)
{
    const QString folder = test::freshFolder("export-command/progress");
    const QString a = image(folder + QStringLiteral("/a.png"));
    const QString b = image(folder + QStringLiteral("/b.png"));
    const QString out = folder + QStringLiteral("/out");
    // --progress bar asks for the bar even though standard error is a pipe here.
    const enginetest::ProcessResult bar = runCli({"--progress", "bar", "-d", out, a, b});
    EXPECT_EQ(bar.exitCode, ExitAllWritten);
    // The bar redraws its line in place with carriage returns.
    EXPECT_TRUE(bar.err.contains("\r")) << bar.err.toStdString();
    // The label names the item's position among all sources and the file being exported.
    EXPECT_TRUE(bar.err.contains("Exporting 2 of 2 b.png")) << bar.err.toStdString();
    EXPECT_TRUE(bar.err.contains("] 5/6"));
    // Not on a terminal, or quiet: nothing but what went wrong.
    for (const QStringList& quiet : {QStringList{}, QStringList{"-q", "--progress", "bar"}}) {
        const enginetest::ProcessResult run = runCli(quiet + QStringList{"-d", out, a});
        EXPECT_EQ(run.exitCode, ExitAllWritten);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
    const enginetest::ProcessResult verbose = runCli({"-v", "-d", out, a});
    // By now out holds a.pdf and b.pdf from the bar run and a 1.pdf and a 2.pdf from the two quiet
    // runs, so without --overwrite this output is numbered a 3.pdf, and -v names it on standard
    // error.
    EXPECT_TRUE(verbose.err.contains(QString(out + QStringLiteral("/a 3.pdf")).toUtf8()))
        << verbose.err.toStdString();
}

TEST(ExportCommand, ChecksTheOptionsAndTheDestinationBeforeWriting)
{
    const QString folder = test::freshFolder("export-command/checks");
    const QString a = image(folder + QStringLiteral("/a.png"));
    // A copy of a PNG under a name with no extension; --beside refuses it, and the message names
    // the file.
    const QString bare = folder + QStringLiteral("/noextension");
    QFile::rename(image(folder + QStringLiteral("/bare.png")), bare);
    // One refused command line: its arguments, the exit code expected and a piece of text standard
    // error must contain.
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* mentions;
    };
    // In turn: a source without an extension under --beside, left and right margins together wider
    // than the page, -o together with --beside, and a source with no destination, whose message
    // points to --beside.
    const Case cases[] = {
        {{"--beside", a, bare}, ExitUsage, "noextension"},
        {{"--page", "setup", "--margins", "105,10,105,10", "-o", folder + "/x.pdf", a},
         ExitUsage,
         "The provided total of left(\"105\") and right(\"105\") margin values are exceeding "
         "provided page width."},
        {{"-o", folder + "/x.pdf", "--beside", a}, ExitUsage, "exclude each other"},
        {{a}, ExitUsage, "--beside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const enginetest::ProcessResult run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.mentions)))
            << run.err.toStdString();
    }
    // No case wrote anything: the folder still holds only the two inputs.
    EXPECT_EQ(everythingUnder(folder), (QStringList{"a.png", "noextension"}));
}

TEST(ExportCommand, SettingsStartFromWhatTheWindowSavedAndFlagsWin)
{
    // Stored where the window keeps its settings; with --settings the parser starts from these
    // values.
    WritePreference(0.5, QStringLiteral("JPEGQuality"));
    WritePreference(true, QStringLiteral("HideViewerToolbar"));
    auto controlsOf = [](const QStringList& arguments) {
        CliJob job;
        const Result parsed = parseCommandLine(arguments + QStringList{"a.jpg"}, job);
        EXPECT_TRUE(parsed) << parsed.message().toStdString();
        return job.controls;
    };
    // --settings brings in both saved values, the quality and the toolbar switch.
    const ControlStateRecord saved = controlsOf({"--settings"});
    EXPECT_EQ(saved.doubleValue(u"JPEGQuality"), 0.5);
    EXPECT_TRUE(saved.boolValue(u"HideViewerToolbar"));
    // A flag written before --settings still wins, so the order on the line does not matter.
    EXPECT_EQ(controlsOf({"--quality", "0.9", "--settings"}).doubleValue(u"JPEGQuality"), 0.9);
    // Without --settings the saved 0.5 is ignored and the built-in 0.85 applies.
    EXPECT_EQ(controlsOf({}).doubleValue(u"JPEGQuality"), 0.85);
    // Removed again so later tests start from the defaults.
    RemovePreference(QStringLiteral("JPEGQuality"));
    RemovePreference(QStringLiteral("HideViewerToolbar"));
}

// Options that cannot be read are not replaced by others unasked (a saved encryption by none,
// say): the run stops, says which file, and leaves it as it was.
TEST(ExportCommand, UnreadableSettingsStopTheRunAndStayAsTheyWere)
{
    const QString folder = test::freshFolder("export-command/unreadable-settings");
    const QString settings = preferenceFilePath();
    // 2048 bytes filled by a fixed formula, so the same junk is written on every run and can be
    // compared byte for byte afterwards.
    QByteArray junk(2048, Qt::Uninitialized);
    for (qsizetype i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 7919 + 13) % 251);
    test::writeFile(settings, junk);
    const QString source = image(folder + QStringLiteral("/a.png"));
    const QString output = folder + QStringLiteral("/a.pdf");

    const enginetest::ProcessResult run = runCli({"--settings", "--json", "-o", output, source});
    // The unreadable file is treated like a bad option: ExitUsage, the file's path in both the
    // message and the JSON error, and no output written.
    EXPECT_EQ(run.exitCode, ExitUsage);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(settings)) << run.err.toStdString();
    EXPECT_TRUE(
        QJsonDocument::fromJson(run.out).object().value("error").toString().contains(settings));
    EXPECT_FALSE(QFile::exists(output));
    // The settings file still holds exactly the junk written above.
    EXPECT_EQ(test::readFile(settings), junk);
    // Not moved aside either: that is the window's to do, where the user is told.
    EXPECT_EQ(everythingUnder(QFileInfo(settings).absolutePath())
                  .filter(QRegularExpression(QStringLiteral("^Folivo\\.conf"))),
              QStringList{QFileInfo(settings).fileName()});

    // Without --settings the file plays no part.
    EXPECT_EQ(runCli({"-q", "-o", output, source}).exitCode, ExitAllWritten);
    // The run without --settings succeeded and still did not touch the file.
    EXPECT_EQ(test::readFile(settings), junk);
    QFile::remove(settings);
}

// The window moves a password left in the plain settings into the key store; folivo-cli
// uses it from there and leaves the file as it is.
TEST(ExportCommand, SettingsAreReadAndNeverWritten)
{
    const QString folder = test::freshFolder("export-command/settings-read-only");
    const QString settings = preferenceFilePath();
    // A plain settings file asking for encryption with an open password and no permissions
    // password, the password itself stored in clear text.
    test::writeFile(settings, "[General]\nEncryptLevel=3\nReqdDocLOpenPass=true\nOpenPass=sesame\n"
                              "ReqdPerPass=false\n");
    const QString before = QString::fromUtf8(test::readFile(settings));
    const QString output = folder + QStringLiteral("/locked.pdf");
    const enginetest::ProcessResult run =
        runCli({"-q", "--settings", "-o", output, image(folder + QStringLiteral("/a.png"))});
    EXPECT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    // Equal text shows the run neither moved the password out nor rewrote the file.
    EXPECT_EQ(QString::fromUtf8(test::readFile(settings)), before);
    // qpdf's check passes with sesame and fails without a password, so the saved password did
    // reach the output.
    EXPECT_EQ(enginetest::runTool(QStringLiteral("qpdf"), {"--check", "--password=sesame", output})
                  .exitCode,
              0);
    EXPECT_NE(enginetest::runTool(QStringLiteral("qpdf"), {"--check", output}).exitCode, 0);
    QFile::remove(settings);
}

// Saved PDF/A output used to drop an encryption asked for on the command line, and still
// report success.
TEST(ExportCommand, AnEncryptionTypedOnTheLineBeatsSavedPdfAOutput)
{
    const QString folder = test::freshFolder("export-command/pdfa-encrypt");
    WritePreference(true, QStringLiteral("PDFA1A"));
    // The trailing newline is not part of the password; sesame alone opens the output below.
    test::writeFile(folder + QStringLiteral("/open.txt"), "sesame\n");
    const QString output = folder + QStringLiteral("/locked.pdf");
    const enginetest::ProcessResult run =
        runCli({"--settings", "--encrypt", "aes-256", "--open-password-file",
                folder + QStringLiteral("/open.txt"), "-o", output,
                image(folder + QStringLiteral("/a.png"))});
    // Removed before the assertions, so a failed ASSERT cannot leave PDFA1A set for later tests.
    RemovePreference(QStringLiteral("PDFA1A"));
    ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    const QString shown =
        QString::fromUtf8(enginetest::runTool(QStringLiteral("qpdf"),
                                              {"--show-encryption", "--password=sesame", output})
                              .out);
    // R = 6 is the revision qpdf shows for AES-256, the encryption asked for with --encrypt
    // aes-256.
    EXPECT_TRUE(shown.contains("R = 6")) << shown.toStdString();
    EXPECT_NE(enginetest::runTool(QStringLiteral("qpdf"), {"--check", output}).exitCode, 0)
        << "opens without its password";
}

// Running the same export again replaces its own earlier files instead of adding numbered
// copies: the folder holds what one run wrote.
TEST(ExportCommand, RepeatedRunsLeaveTheFilesOfOneRun)
{
    const QString folder = test::freshFolder("export-command/repeated");
    // photo.bmp is a PNG renamed to .bmp and photo.gif a real GIF; both have the base name photo,
    // so their outputs collide and the second gets a number.
    const QString bmp = folder + QStringLiteral("/photo.bmp");
    image(folder + QStringLiteral("/photo.png"));
    QFile::rename(folder + QStringLiteral("/photo.png"), bmp);
    const QString gif = folder + QStringLiteral("/photo.gif");
    enginetest::saveImage(enginetest::flatImage(20, 10, {1, 2, 3}), gif);
    const QString out = folder + QStringLiteral("/out");
    const QList<QStringList> lines = {
        {"--beside", bmp, gif},
        {"-d", out, "--overwrite", bmp, gif},
    };
    // One line writes beside the sources, the other into out with --overwrite.
    for (const QStringList& line : lines) {
        SCOPED_TRACE(line.join(' ').toStdString());
        QStringList afterFirst;
        // Three runs per line: the first fixes the expected listing of the whole folder, and the
        // two after it must leave exactly the same names.
        for (int run = 0; run < 3; ++run) {
            const enginetest::ProcessResult result = runCli(line);
            ASSERT_EQ(result.exitCode, ExitAllWritten) << result.err.toStdString();
            if (run == 0)
                afterFirst = everythingUnder(folder);
            EXPECT_EQ(everythingUnder(folder), afterFirst) << "run " << run + 1;
        }
        // The colliding output is photo 1.pdf; repeated runs reuse that name instead of adding
        // photo 2.pdf and so on.
        EXPECT_TRUE(
            afterFirst.contains(line.first() == "--beside" ? "photo 1.pdf" : "out/photo 1.pdf"))
            << afterFirst.join(' ').toStdString();
    }
}

// SIGTERM and SIGHUP stop a run as Ctrl-C does, also in the middle of a long step: an
// encrypted merge being written is abandoned, the -o file stays as it was, and the report
// says the run was cancelled.
TEST(ExportCommand, TermAndHangupStopEvenTheFinalSave)
{
    const QString folder = test::freshFolder("export-command/terminate");
    test::writeFile(folder + QStringLiteral("/open.txt"), "sesame\n");
    const QString output = folder + QStringLiteral("/all.pdf");
    // A placeholder at the -o path, which must still hold these exact bytes after every
    // interrupted run.
    test::writeFile(output, "an older file");
    const struct {
        int signal;
        int atStatus; // 3 an image being converted, 8 the merge being written
    } cases[] = {{SIGTERM, 8}, {SIGHUP, 8}, {SIGTERM, 3}};
    // Every case reparses the job and starts with raised false, so each signal goes exactly once
    // into a run of its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << " at status " << c.atStatus);
        CliJob job;
        const Result parsed = parseCommandLine(
            {"--json", "-o", output, "--encrypt", "aes-256", "--open-password-file",
             folder + QStringLiteral("/open.txt"), image(folder + QStringLiteral("/a.png")),
             image(folder + QStringLiteral("/b.png"))},
            job);
        ASSERT_TRUE(parsed) << parsed.message().toStdString();
        const QStringList temporaryBefore = everythingUnder(QDir::tempPath());
        QString jsonText;
        QString errText;
        QTextStream jsonStream(&jsonText);
        QTextStream errStream(&errText);
        ConvertHooks hooks;
        bool raised = false;
        hooks.statusSeen = [&](int status) {
            if (status == c.atStatus && !raised) {
                raised = true;
                std::raise(c.signal);
            }
        };
        EXPECT_EQ(runConvert(job, jsonStream, errStream, hooks), ExitInterrupted)
            << errText.toStdString();
        forgetQuitSignal();
        // raised shows the chosen status was reached, so the interruption came from this signal.
        EXPECT_TRUE(raised);
        EXPECT_EQ(test::readFile(output), "an older file");
        EXPECT_EQ(everythingUnder(QDir::tempPath()), temporaryBefore);
        const QJsonObject report = QJsonDocument::fromJson(jsonText.toUtf8()).object();
        EXPECT_TRUE(report.value("cancelled").toBool());
        EXPECT_EQ(report.value("exitCode").toInt(), int(ExitInterrupted));
        // Neither an interrupted merge nor one stopped before it was written reports any output.
        EXPECT_TRUE(jsonStrings(report.value("outputs")).isEmpty());
    }
}

TEST(ExportCommand, TheManualPageDescribesEveryFlag)
{
    QString page = QString::fromUtf8(
        test::readFile(QStringLiteral(FOLIVO_SOURCE_DIR "/resources/man/folivo-cli.1")));
    ASSERT_FALSE(page.isEmpty());
    // Manual page sources escape hyphens with a backslash, which would hide --flag from contains,
    // so every backslash is removed first.
    page.remove(QLatin1Char('\\'));
    // Every command-line flag must appear in its long form, and also in its short form where it
    // has one.
    for (const CliFlag& f : cliFlags()) {
        EXPECT_TRUE(page.contains(QStringLiteral("--") + f.longName)) << f.longName.toStdString();
        if (!f.shortName.isNull()) {
            EXPECT_TRUE(page.contains(QStringLiteral("-%1").arg(f.shortName)))
                << f.longName.toStdString();
        }
    }
    // Each option flag must appear by the name FlagUse::name gives it.
    for (const FlagUse& use : optionFlags())
        EXPECT_TRUE(page.contains(use.name())) << use.name().toStdString();
}

} // namespace
} // namespace folivo::cli
