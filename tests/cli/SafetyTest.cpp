// folivo-cli tried as an attacker and a careless user would: user files are never lost,
// secrets stay private, nothing is written outside the destination, and the report tells
// what really happened. Every outcome is checked from outside: bytes and hashes of files,
// permission bits, qpdf's view of the encryption.

#include "cli/CliApplication.h"
#include "cli/CliOptions.h"
#include "cli/ConvertCommand.h"
#include "engine/PdfChecks.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace folivo::cli {
namespace {

using test::ProcessRun;
using test::runCli;
using test::runTool;

QString jpeg(const QString& path)
{
    return enginetest::saveImage(enginetest::flatImage(40, 30, {30, 120, 200}), path);
}

// A one-page PDF locked with the open password "u" (owner "o", AES-256).
QString lockedPdf(const QString& path)
{
    const QString plain = path + QStringLiteral(".plain.pdf");
    const QString image = jpeg(path + QStringLiteral(".jpg"));
    EXPECT_EQ(runCli({"-q", "-o", plain, image}).exitCode, 0);
    EXPECT_EQ(
        runTool(QStringLiteral("qpdf"), {"--encrypt", "u", "o", "256", "--", plain, path}).exitCode,
        0);
    QFile::remove(plain);
    QFile::remove(image);
    return path;
}

QByteArray sha256(const QString& path)
{
    return QCryptographicHash::hash(test::readFile(path), QCryptographicHash::Sha256).toHex();
}

mode_t modeOf(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

QString passwordFile(const QString& folder, const QByteArray& content)
{
    const QString path = folder + QStringLiteral("/password.txt");
    test::writeFile(path, content);
    return path;
}

// 1. A source that was left out (locked, damaged) is still a source: no other output takes
// its place.
TEST(Safety, AnOutputNeverReplacesASourceTheAddJobLeftOut)
{
    const QString folder = test::freshFolder("safety/left-out");
    jpeg(folder + QStringLiteral("/contract.jpg"));
    lockedPdf(folder + QStringLiteral("/contract.pdf"));
    test::writeFile(folder + QStringLiteral("/report.pdf"), "%PDF-1.7 damaged beyond repair");
    jpeg(folder + QStringLiteral("/report.jpg"));
    const QByteArray locked = sha256(folder + QStringLiteral("/contract.pdf"));
    const QByteArray damaged = sha256(folder + QStringLiteral("/report.pdf"));
    for (const QStringList& line :
         {QStringList{"--beside", folder}, QStringList{"-d", folder, "--overwrite", folder}}) {
        SCOPED_TRACE(line.join(' ').toStdString());
        const ProcessRun run = runCli(QStringList{"-q", "--json"} + QStringList(line));
        EXPECT_EQ(run.exitCode, ExitSomeFailed) << run.errText().toStdString();
        EXPECT_EQ(sha256(folder + QStringLiteral("/contract.pdf")), locked);
        EXPECT_EQ(sha256(folder + QStringLiteral("/report.pdf")), damaged);
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/contract 1.pdf")));
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/report 1.pdf")));
    }
}

// 2. A locked PDF finished in place stays locked, and every replaced file keeps its bits.
TEST(Safety, ReplacedFilesKeepTheirEncryptionAndPermissionBits)
{
    const QString folder = test::freshFolder("safety/replaced");
    const QString pdf = lockedPdf(folder + QStringLiteral("/p.pdf"));
    ASSERT_EQ(::chmod(QFile::encodeName(pdf).constData(), 0600), 0);
    const QString passwords = passwordFile(folder, "u\n");
    ProcessRun run = runCli({"-q", "--beside", "--password-file", passwords, pdf});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    EXPECT_EQ(modeOf(pdf), mode_t(0600));
    const ProcessRun shown =
        runTool(QStringLiteral("qpdf"), {"--show-encryption", "--password=u", pdf});
    EXPECT_TRUE(shown.outText().contains(QStringLiteral("R = 6"))) << shown.outText().toStdString();
    EXPECT_NE(runTool(QStringLiteral("qpdf"), {"--check", pdf}).exitCode, 0) << "opens without "
                                                                                "its password";
    // The owner password still opens it as the owner.
    EXPECT_TRUE(runTool(QStringLiteral("qpdf"), {"--show-encryption", "--password=o", pdf})
                    .outText()
                    .contains(QStringLiteral("owner password")));

    const QString merged = folder + QStringLiteral("/merged.pdf");
    test::writeFile(merged, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(merged).constData(), 0640), 0);
    run = runCli({"-q", "-o", merged, jpeg(folder + QStringLiteral("/a.jpg"))});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    EXPECT_EQ(modeOf(merged), mode_t(0640));
}

// 3. Passwords that no reader could use, or that two different files would share.
TEST(Safety, PasswordsNoLevelCanUseAreRefusedAtOnce)
{
    const QString folder = test::freshFolder("safety/passwords");
    const QString image = jpeg(folder + QStringLiteral("/a.jpg"));
    const QString output = folder + QStringLiteral("/out.pdf");
    const struct {
        const char* name;
        QByteArray content;
        const char* level;
        const char* mentions;
    } cases[] = {
        {"50 CJK characters at AES-256", QString(50, QChar(0x6f22)).toUtf8() + "\n", "aes-256",
         "127"},
        {"not UTF-8", "caf\xe9\n", "aes-256", "UTF-8"},
        {"300 KB on one line", QByteArray(300 * 1024, 'x'), "aes-256", "127"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessRun run = runCli({"-o", output, "--encrypt", c.level, "--open-password-file",
                                       passwordFile(folder, c.content), image});
        EXPECT_EQ(run.exitCode, ExitUsage);
        EXPECT_TRUE(run.errText().contains(QLatin1String(c.mentions)))
            << run.errText().toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
    // The same rules for the passwords of locked sources.
    const ProcessRun sources =
        runCli({"-o", output, "--password-file", passwordFile(folder, "fine\ncaf\xe9\n"), image});
    EXPECT_EQ(sources.exitCode, ExitUsage);
    EXPECT_TRUE(sources.errText().contains(QStringLiteral("UTF-8")))
        << sources.errText().toStdString();
}

// 4. While a run works, what it keeps in the temporary folder is this user's alone.
TEST(Safety, IntermediateFilesArePrivateWhateverTheUmask)
{
    const QString folder = test::freshFolder("safety/private");
    test::writeFile(folder + QStringLiteral("/open.txt"), "sesame\n");
    CliJob job;
    const Result parsed = parseCommandLine(
        {"-q", "-o", folder + QStringLiteral("/out.pdf"), "--encrypt", "aes-256",
         "--open-password-file", folder + QStringLiteral("/open.txt"),
         jpeg(folder + QStringLiteral("/a.jpg")), jpeg(folder + QStringLiteral("/b.jpg"))},
        job);
    ASSERT_TRUE(parsed) << parsed.message().toStdString();
    const mode_t previous = ::umask(0);
    const QDir temporary(QDir::tempPath());
    const QStringList before =
        temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QStringList seen;
    ConvertHooks hooks;
    hooks.statusSeen = [&](int status) {
        // While the merge is being written, intermediate pages and the output both exist.
        if (status != 8)
            return;
        for (const QString& entry :
             temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (before.contains(entry))
                continue;
            const mode_t mode = modeOf(temporary.filePath(entry));
            seen.append(entry);
            EXPECT_EQ(mode & 077, 0u) << entry.toStdString() << " has mode " << std::oct << mode;
        }
    };
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int exitCode = runConvert(job, outStream, errStream, hooks);
    ::umask(previous);
    EXPECT_EQ(exitCode, 0) << err.toStdString();
    EXPECT_FALSE(seen.isEmpty()) << "nothing of the run was seen in the temporary folder";
}

// 8. An unusable TMPDIR is said, and nothing lands in the working folder instead.
TEST(Safety, AMissingTemporaryFolderIsToldAndNothingLandsElsewhere)
{
    const QString folder = test::freshFolder("safety/tmpdir");
    const QString work = folder + QStringLiteral("/work");
    QDir().mkpath(work);
    const QString image = jpeg(folder + QStringLiteral("/a.jpg"));
    const ProcessRun run =
        runCli({"-q", "-o", folder + QStringLiteral("/out.pdf"), image}, work,
               {{QStringLiteral("TMPDIR"), QStringLiteral("/nonexistent-folivo")}});
    EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
    EXPECT_TRUE(run.errText().contains(QStringLiteral("/nonexistent-folivo")))
        << run.errText().toStdString();
    EXPECT_TRUE(QDir(work).isEmpty());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/out.pdf")));
}

// 14. Messages say what happened and name the user's path; names do not steer the terminal;
// a link to nothing is a place like any other for -o.
TEST(Safety, MessagesSayWhatHappenedAndNeverSteerTheTerminal)
{
    const QString folder = test::freshFolder("safety/messages");
    const QString image = jpeg(folder + QStringLiteral("/a.jpg"));

    const QString dangling = folder + QStringLiteral("/dangling.pdf");
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/nowhere/x.pdf"), dangling));
    ProcessRun run = runCli({"-q", "-o", dangling, image});
    EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
    EXPECT_FALSE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(enginetest::readPages(dangling).size(), 1u);

    run = runCli({"-o", folder + QStringLiteral("/missing/x.pdf"), image});
    EXPECT_EQ(run.exitCode, ExitUsage);
    EXPECT_TRUE(run.errText().contains(folder + QStringLiteral("/missing")))
        << run.errText().toStdString();
    EXPECT_FALSE(run.errText().contains(QStringLiteral("write protected")));

    // A source name of 253 bytes gives an output name of 257 with its extension kept.
    const QString longName =
        folder + QLatin1Char('/') + QString(249, QLatin1Char('n')) + QStringLiteral(".jpg");
    QFile::copy(image, longName);
    run = runCli(
        {"-q", "--json", "-d", folder + QStringLiteral("/out"), "--keep-extension", longName});
    EXPECT_EQ(run.exitCode, ExitNothingWritten);
    EXPECT_TRUE(run.errText().contains(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))))
        << run.errText().toStdString();
    EXPECT_EQ(run.json().value("outcome").toInt() & 1, 0);

    const QString steering = folder + QStringLiteral("/evil\x1b]0;owned\x07\x1b[2J.png");
    test::writeFile(steering, "not an image");
    run = runCli({"-o", folder + QStringLiteral("/x.pdf"), image, steering});
    EXPECT_EQ(run.exitCode, ExitSomeFailed);
    EXPECT_FALSE(run.errText().contains(QChar(0x1b))) << run.errText().toStdString();
    EXPECT_TRUE(run.errText().contains(QStringLiteral("\\x1b"))) << run.errText().toStdString();
}

// 14. A picture beyond the pixel limit is told as such, not as an unreadable file.
TEST(Safety, APictureBeyondThePixelLimitIsToldAsTooLarge)
{
    const QString folder = test::freshFolder("safety/too-large");
    QByteArray bytes = test::readFile(jpeg(folder + QStringLiteral("/small.jpg")));
    // The frame header (SOF0): marker, length, precision, then height and width.
    const qsizetype sof = bytes.indexOf(QByteArray::fromHex("ffc0"));
    ASSERT_GT(sof, 0);
    for (const qsizetype at : {sof + 5, sof + 7}) {
        bytes[at] = char(20000 >> 8);
        bytes[at + 1] = char(20000 & 0xff);
    }
    const QString huge = folder + QStringLiteral("/huge.jpg");
    test::writeFile(huge, bytes);
    const ProcessRun run = runCli({"-o", folder + QStringLiteral("/out.pdf"), huge});
    EXPECT_EQ(run.exitCode, ExitNothingWritten);
    EXPECT_TRUE(run.errText().contains(QStringLiteral("megapixels")))
        << run.errText().toStdString();
    const ProcessRun identified = runCli({"--identify", huge});
    EXPECT_TRUE(identified.outText().contains(QStringLiteral("megapixels")))
        << identified.outText().toStdString();
}

// 14. A full disk is told as one, naming the user's file, and the report claims nothing
// written.
TEST(Safety, AFullDiskIsToldAsOne)
{
    QTemporaryDir holder;
    const QString mountPoint = holder.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString image = enginetest::saveImage(enginetest::markedImage(1200, 900),
                                                holder.filePath(QStringLiteral("big.png")));
    for (const QStringList& line : {QStringList{"-o", mountPoint + QStringLiteral("/all.pdf")},
                                    QStringList{"-d", mountPoint}}) {
        SCOPED_TRACE(line.join(' ').toStdString());
        const ProcessRun run =
            runCli(QStringList{"-q", "--json", "--quality", "1"} + line + QStringList{image});
        EXPECT_EQ(run.exitCode, ExitNothingWritten);
        EXPECT_TRUE(run.errText().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
            << run.errText().toStdString();
        EXPECT_FALSE(run.errText().contains(QStringLiteral(".folivo-")))
            << run.errText().toStdString();
        EXPECT_EQ(run.json().value("outcome").toInt() & 1, 0);
        EXPECT_TRUE(QDir(mountPoint).isEmpty());
    }
    ::umount(QFile::encodeName(mountPoint).constData());
}

// Dates to the nanosecond, so an output is never older than its source, and the access time
// the source had before Folivo read it (an access time older than the modification time is
// moved by the first read).
TEST(Safety, PreservedDatesKeepTheirNanosecondsAndTheAccessTimeBeforeReading)
{
    const QString folder = test::freshFolder("safety/dates");
    const QString image = jpeg(folder + QStringLiteral("/a.jpg"));
    const timespec times[2] = {{1700000000, 123456789}, {1700000100, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(image).constData(), times, 0), 0);
    const ProcessRun run = runCli({"-q", "--beside", "--preserve-dates", image});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    struct stat output;
    ASSERT_EQ(::stat(QFile::encodeName(folder + QStringLiteral("/a.pdf")).constData(), &output), 0);
    EXPECT_EQ(output.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(output.st_mtim.tv_nsec, times[1].tv_nsec);
    EXPECT_EQ(output.st_atim.tv_sec, times[0].tv_sec);
    EXPECT_EQ(output.st_atim.tv_nsec, times[0].tv_nsec);
}

// A name chosen as free can be taken by another program before the output is put there: that
// file stays, and the output takes the next free name.
TEST(Safety, ANameTakenWhileTheOutputIsMadeIsKept)
{
    const QString folder = test::freshFolder("safety/taken");
    const QString dest = folder + QStringLiteral("/out");
    CliJob job;
    const Result parsed = parseCommandLine(
        {"-q", "--json", "-d", dest, jpeg(folder + QStringLiteral("/x.jpg"))}, job);
    ASSERT_TRUE(parsed) << parsed.message().toStdString();
    ConvertHooks hooks;
    hooks.statusSeen = [&](int status) {
        // Saving: the name is chosen, the file not yet in place.
        if (status == 6 && !QFile::exists(dest + QStringLiteral("/x.pdf")))
            test::writeFile(dest + QStringLiteral("/x.pdf"), "another run's file");
    };
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    EXPECT_EQ(runConvert(job, outStream, errStream, hooks), 0) << err.toStdString();
    outStream.flush();
    EXPECT_EQ(test::readFile(dest + QStringLiteral("/x.pdf")), "another run's file");
    const QJsonArray outputs =
        QJsonDocument::fromJson(out.toUtf8()).object().value("outputs").toArray();
    ASSERT_EQ(outputs.size(), 1) << out.toStdString();
    EXPECT_EQ(outputs.at(0).toString(), dest + QStringLiteral("/x 1.pdf"));
    EXPECT_EQ(
        runTool(QStringLiteral("qpdf"), {"--check", dest + QStringLiteral("/x 1.pdf")}).exitCode,
        0);
}

// Two runs into one folder at once, with sources of the same name: both files arrive.
TEST(Safety, TwoRunsIntoOneFolderKeepBothFiles)
{
    const QString folder = test::freshFolder("safety/two-runs");
    // Pictures of noise take long enough to finish for the two runs to overlap.
    const QByteArray noise = enginetest::noiseJpeg(2000, 1500);
    const QString a = folder + QStringLiteral("/A/x.jpg");
    const QString b = folder + QStringLiteral("/B/x.jpg");
    test::writeFile(a, noise);
    test::writeFile(b, noise);
    const QString dest = folder + QStringLiteral("/dd");
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        QDir(dest).removeRecursively();
        QProcess first;
        QProcess second;
        first.start(test::builtProgram(QStringLiteral("folivo-cli")), {"-q", "-d", dest, a});
        second.start(test::builtProgram(QStringLiteral("folivo-cli")), {"-q", "-d", dest, b});
        ASSERT_TRUE(first.waitForFinished(120000));
        ASSERT_TRUE(second.waitForFinished(120000));
        EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        const QStringList files = QDir(dest).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        ASSERT_EQ(files, (QStringList{"x 1.pdf", "x.pdf"}));
    }
}

// A PDF whose encryption dictionary misspells its key length: qpdf reads it, but writes it
// back with a length of 0, which no reader opens. Made from a plain one-page PDF.
QString misspeltKeyLengthPdf(const QString& folder)
{
    const QString plain = folder + QStringLiteral("/plain.pdf");
    const QString encrypted = folder + QStringLiteral("/rc4.pdf");
    EXPECT_EQ(runCli({"-q", "-o", plain, jpeg(folder + QStringLiteral("/page.jpg"))}).exitCode, 0);
    EXPECT_EQ(runTool(QStringLiteral("qpdf"),
                      {"--allow-weak-crypto", "--object-streams=disable", "--encrypt", "", "",
                       "128", "--use-aes=n", "--", plain, encrypted})
                  .exitCode,
              0);
    QByteArray bytes = test::readFile(encrypted);
    const qsizetype at = bytes.indexOf("/Filter /Standard /Length 128");
    EXPECT_GE(at, 0);
    bytes.replace(at + 19, 1, "W"); // /Length -> /Wength
    const QString path = folder + QStringLiteral("/bad-length.pdf");
    test::writeFile(path, bytes);
    QFile::remove(plain);
    QFile::remove(encrypted);
    QFile::remove(folder + QStringLiteral("/page.jpg"));
    return path;
}

// A file is replaced only by one that reads back whole. Finished in place, the PDF keeps its
// encryption, and so the damaged dictionary: the source must stay as it was. Written
// elsewhere the encryption is dropped, and the --overwrite target and the -o file are
// replaced by a good file.
TEST(Safety, AFileIsReplacedOnlyByOneThatReadsBack)
{
    const QString folder = test::freshFolder("safety/read-back");
    const QString source = misspeltKeyLengthPdf(folder);
    ASSERT_EQ(runTool(QStringLiteral("qpdf"), {"--check", source}).exitCode, 0);
    const QString dest = folder + QStringLiteral("/dd");
    const QString target = dest + QStringLiteral("/bad-length.pdf");
    const QString merged = folder + QStringLiteral("/merged.pdf");
    for (const QString& path : {target, merged})
        EXPECT_EQ(runCli({"-q", "-o", path, jpeg(path + QStringLiteral(".jpg"))}).exitCode, 0);
    const struct {
        QStringList line;
        QString replaced;
        bool kept;
    } cases[] = {{{"--beside", source}, source, true},
                 {{"-d", dest, "--overwrite", source}, target, false},
                 {{"-o", merged, source}, merged, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.join(' ').toStdString());
        const QByteArray before = sha256(c.replaced);
        const ProcessRun run = runCli(QStringList{"-q", "--json"} + c.line);
        if (c.kept) {
            EXPECT_EQ(run.exitCode, ExitNothingWritten) << run.errText().toStdString();
            EXPECT_EQ(sha256(c.replaced), before);
            EXPECT_TRUE(run.errText().contains(QStringLiteral("could not be read back")))
                << run.errText().toStdString();
            EXPECT_TRUE(run.json().value("outputs").toArray().isEmpty())
                << run.outText().toStdString();
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
            EXPECT_NE(sha256(c.replaced), before);
            EXPECT_EQ(runTool(QStringLiteral("qpdf"), {"--check", c.replaced}).exitCode, 0);
            EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {c.replaced})
                            .outText()
                            .contains(QRegularExpression(QStringLiteral("Pages: +1\\n"))));
        }
    }
}

// A run killed in the middle leaves its intermediate pages; the next run removes them.
TEST(Safety, WhatAKilledRunLeftIsRemovedByTheNext)
{
    const QString folder = test::freshFolder("safety/killed");
    const QString temporary = folder + QStringLiteral("/tmp");
    QDir().mkpath(temporary);
    QStringList images;
    for (int i = 0; i < 40; ++i)
        images << enginetest::saveImage(enginetest::flatImage(1600, 1200, {double(i * 5), 90, 40}),
                                        folder + QStringLiteral("/in/%1.png").arg(i));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temporary);
    run.setProcessEnvironment(env);
    run.start(test::builtProgram(QStringLiteral("folivo-cli")),
              QStringList{"-q", "-j", "1", "-o", folder + QStringLiteral("/out.pdf")} + images);
    ASSERT_TRUE(run.waitForStarted());
    // Killed once its first intermediate page is there.
    bool pagesThere = false;
    while (!pagesThere && run.state() == QProcess::Running) {
        QDirIterator it(temporary, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            pagesThere |= !it.next().endsWith(QStringLiteral("/.lock"));
        if (!pagesThere)
            run.waitForFinished(20);
    }
    ASSERT_TRUE(pagesThere) << "the run ended before it wrote a page";
    ::kill(pid_t(run.processId()), SIGKILL);
    run.waitForFinished();
    ASSERT_FALSE(QDir(temporary).isEmpty());

    const ProcessRun next =
        runCli({"-q", "-o", folder + QStringLiteral("/next.pdf"), images.first()}, {},
               {{QStringLiteral("TMPDIR"), temporary}});
    EXPECT_EQ(next.exitCode, 0) << next.errText().toStdString();
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

} // namespace
} // namespace folivo::cli
