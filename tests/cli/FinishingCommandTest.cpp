/*
 * Tests the finishing options of the command-line tool: view settings, encryption and permissions,
 * metadata overrides, bookmark merging and opening locked sources. One test checks in process that
 * parseCommandLine fills the job's ControlStateRecord from the flags. The others run the program
 * through runCli and read the results with the external pdfinfo and qpdf tools or with the QPDF
 * library. All inputs live in one shared work folder, where image() makes each named PNG only once
 * and passwordFile rewrites its file on every call. restrictedPdf builds an encrypted,
 * permission-limited PDF directly with QPDFWriter to serve as a restricted input.
 */
#include "cli/CliApplication.h"
#include "cli/CliOptions.h"
#include "engine/PdfChecks.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

namespace folivo::cli {
namespace {

using test::key;

// Every file these tests use lives in the one finishing-command work folder, so names must differ
// between tests that need different contents.
QString path(const char* name)
{
    return test::workFolder(QStringLiteral("finishing-command")) + QStringLiteral("/") +
           QLatin1String(name);
}

// Makes the image only when the file is missing, so tests that name the same file, such as
// secret.png, share one 40 by 20 image.
QString image(const char* name)
{
    const QString file = path(name);
    if (!QFile::exists(file))
        enginetest::saveImage(enginetest::flatImage(40, 20, {200, 30, 30}), file);
    return file;
}

QString corpus(const char* name)
{
    return test::corpusPath(QStringLiteral("pdfs/") + QLatin1String(name));
}

// Rewrites the file on every call, so a later call with the same name replaces what an earlier
// test wrote.
QString passwordFile(const char* name, const QByteArray& content)
{
    const QString file = path(name);
    test::writeFile(file, content);
    return file;
}

using test::runCli;

using test::runTool;

// Takes the count from pdfinfo's Pages line, passing -upw for an encrypted file; it returns -1
// when no such line appears, as when pdfinfo cannot open the file, so a failed open never equals a
// real count.
int pdfinfoPages(const QString& file, const QString& password = {})
{
    QStringList arguments;
    if (!password.isEmpty())
        arguments << QStringLiteral("-upw") << password;
    const QString out = QString::fromUtf8(runTool("pdfinfo", arguments << file).out);
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The same line scan for any field, skipping the field name and its colon with mid(field.size() +
// 1); an empty string means the field is absent.
QString pdfinfoEntry(const QString& file, const QString& field)
{
    const QString out = QString::fromUtf8(runTool("pdfinfo", {file}).out);
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

// qpdf's JSON output for the file, narrowed by the extra arguments such as --json-key.
QJsonObject qpdfJson(const QString& file, const QStringList& extra)
{
    const enginetest::ProcessResult run =
        runTool("qpdf", QStringList{QStringLiteral("--json")} + extra + QStringList{file});
    return QJsonDocument::fromJson(run.out).object();
}

// The /EncryptMetadata entry of the encryption dictionary, "null" when absent.
std::string encryptMetadataEntry(const QString& file, const char* password)
{
    QPDF pdf;
    // processFile throws when the file cannot be opened with this password, which fails the
    // calling test.
    pdf.processFile(QFile::encodeName(file).constData(), password);
    return pdf.getTrailer().getKey("/Encrypt").getKey("/EncryptMetadata").unparse();
}

TEST(FinishingOptions, ViewAndSecurityFlagsFillTheControls)
{
    // A CRLF line end and a second line: only the first line, without its line end, becomes the
    // password, checked below as öffne mich.
    const QString open = passwordFile("open.txt", "öffne mich\r\nsecond line\n");
    const QString permissions = passwordFile("perm.txt", "owner");
    CliJob job;
    const Result parsed = parseCommandLine({"--page-mode",
                                            "thumbs",
                                            "--layout",
                                            "two-column-right",
                                            "--magnification",
                                            "250%",
                                            "--open-page",
                                            "3",
                                            "--fit-window",
                                            "--hide-window-ui",
                                            "--encrypt",
                                            "aes-128",
                                            "--open-password-file",
                                            open,
                                            "--permissions-password-file",
                                            permissions,
                                            "--print",
                                            "low",
                                            "--changes",
                                            "annotate",
                                            "--no-extract",
                                            "--encrypt-metadata",
                                            "-d",
                                            "out",
                                            "x.png"},
                                           job);
    ASSERT_TRUE(parsed) << parsed.message().toStdString();
    const ControlStateRecord& c = job.controls;
    EXPECT_EQ(c.intValue(key(keys::InitialView)), 2);
    EXPECT_EQ(c.intValue(key(keys::PageLayout)), 6);
    // A percentage sets Magnification to -1 and puts the number in Zoom; a named mode sets
    // Magnification itself, as the loop at the end shows.
    EXPECT_EQ(c.intValue(key(keys::Magnification)), -1);
    EXPECT_EQ(c.intValue(key(keys::Zoom)), 250);
    EXPECT_EQ(c.intValue(key(keys::InitialPage)), 3);
    EXPECT_TRUE(c.boolValue(key(keys::ResizeWindowToInitialPage)));
    EXPECT_TRUE(c.boolValue(key(keys::HideViewerWindowControls)));
    // Only --hide-window-ui was given, so the toolbar setting stays false.
    EXPECT_FALSE(c.boolValue(key(keys::HideViewerToolbar)));
    EXPECT_EQ(c.intValue(key(keys::EncryptLevel)), 1);
    // Giving an open password file also switches RequireOpenPassword on.
    EXPECT_TRUE(c.boolValue(key(keys::RequireOpenPassword)));
    EXPECT_EQ(c.stringValue(key(keys::OpenPass)), QStringLiteral("öffne mich"));
    EXPECT_TRUE(c.boolValue(key(keys::RequirePermissionsPassword)));
    EXPECT_EQ(c.stringValue(key(keys::PerPass)), QStringLiteral("owner"));
    EXPECT_EQ(c.intValue(key(keys::Printing)), 1);
    EXPECT_EQ(c.intValue(key(keys::Changes)), 2);
    EXPECT_FALSE(c.boolValue(key(keys::Extraction)));
    // After --encrypt-metadata the control holds false; the encryption test below shows the file
    // then leaves the /EncryptMetadata key out.
    EXPECT_FALSE(c.boolValue(key(keys::EncryptMetadata)));
    EXPECT_EQ(job.dest, QStringLiteral("out"));
    // Each magnification word alone, with no source, is parsed into its own job: default gives 0
    // and fit-visible 5.
    for (const auto& [word, kind] : {std::pair{"default", 0}, {"fit-visible", 5}}) {
        CliJob plain;
        ASSERT_TRUE(parseCommandLine({"--magnification", word}, plain));
        EXPECT_EQ(plain.controls.intValue(key(keys::Magnification)), kind);
    }
}

TEST(FinishingProgram, OptionChecksRefuseBeforeAnythingIsRead)
{
    const QString output = path("refused.pdf");
    const QString out = path("refused-dir");
    const QString source = image("refused.png");
    const QString open = passwordFile("open-a.txt", "alpha\n");
    const QString same = passwordFile("open-b.txt", "alpha");
    const QString perm = passwordFile("perm-a.txt", "beta\n");
    const QString empty = passwordFile("empty.txt", "\n");
    const QString tabbed = passwordFile("tab.txt", "a\tb\n");
    // 33 bytes, one more than a 128-bit password holds, so aes-128 refuses it while aes-256
    // accepts it further down.
    const QString longer = passwordFile("long.txt", QByteArray(33, 'x'));
    // More than an AES-256 password holds: a reader would use only the first 127 bytes.
    const QString tooLong = passwordFile("too-long.txt", QByteArray(128, 'z') + '\n');
    const QString missing = path("no-such-password.txt");
    // Each case pairs a refused command line with text that standard error must contain: a missing
    // companion flag, equal passwords, a tab or length over the limit, an empty or missing file,
    // an unknown word, a number out of range, or two destinations at once.
    const std::pair<QStringList, const char*> cases[] = {
        {{"--encrypt", "aes-256", "-o", output, source}, "--open-password-file"},
        {{"--open-password-file", open, "-o", output, source}, "--encrypt"},
        {{"--encrypt", "aes-256", "--open-password-file", open, "--print", "low", "-o", output,
          source},
         "--permissions-password-file"},
        {{"--encrypt", "aes-256", "--open-password-file", open, "--no-extract", "-o", output,
          source},
         "--permissions-password-file"},
        {{"--encrypt", "aes-256", "--open-password-file", open, "--permissions-password-file", same,
          "-o", output, source},
         "differ"},
        {{"--encrypt", "rc4-128", "--open-password-file", tabbed, "-o", output, source}, "32"},
        {{"--encrypt", "aes-128", "--permissions-password-file", longer, "-o", output, source},
         "32"},
        {{"--encrypt", "aes-256", "--open-password-file", tooLong, "-o", output, source}, "127"},
        {{"--encrypt", "aes-256-r5", "--permissions-password-file", tooLong, "-o", output, source},
         "127"},
        {{"--encrypt", "aes-256", "--open-password-file", empty, "-o", output, source},
         "no password"},
        {{"--encrypt", "aes-256", "--open-password-file", missing, "-o", output, source},
         "no-such-password"},
        {{"--password-file", missing, "-o", output, source}, "no-such-password"},
        {{"--encrypt", "aes-512", "-o", output, source}, "--encrypt"},
        {{"--print", "some", "-o", output, source}, "--print"},
        {{"--changes", "all", "-o", output, source}, "--changes"},
        {{"--page-mode", "tabs", "-o", output, source}, "--page-mode"},
        {{"--layout", "double", "-o", output, source}, "--layout"},
        {{"--magnification", "6401", "-o", output, source}, "--magnification"},
        {{"--magnification", "0", "-o", output, source}, "--magnification"},
        {{"--open-page", "0", "-o", output, source}, "--open-page"},
        {{"-o", output, "-d", out, source}, "exclude"},
        {{source}, "-d DIR"},
    };
    for (const auto& [arguments, mentions] : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const enginetest::ProcessResult run = runCli(arguments);
        // Every refusal is a usage error.
        EXPECT_EQ(run.exitCode, ExitUsage);
        EXPECT_TRUE(run.err.contains(mentions)) << run.err.toStdString();
        // output and out are shared by every case, so a case that wrote anything would also fail
        // every later one.
        EXPECT_FALSE(QFile::exists(output));
        EXPECT_FALSE(QFile::exists(out));
    }
    // 32 characters of the PDF character set are fine at 128 bits, longer ones at 256.
    CliJob job;
    // Exactly 32 bytes pass at rc4-128, one below the 33 refused at aes-128 above.
    const QString fits = passwordFile("fits.txt", QByteArray(32, 'y'));
    const Result fitting =
        parseCommandLine({"--encrypt", "rc4-128", "--open-password-file", fits}, job);
    EXPECT_TRUE(fitting) << fitting.message().toStdString();
    CliJob wide;
    const Result longerFitting =
        parseCommandLine({"--encrypt", "aes-256", "--open-password-file", longer}, wide);
    EXPECT_TRUE(longerFitting) << longerFitting.message().toStdString();
}

TEST(FinishingProgram, MergesImagesAndPDFsWithGroupedBookmarks)
{
    const QString output = path("merged.pdf");
    const QString outlined = corpus("pypdf-pdflatex-outline.pdf");
    const enginetest::ProcessResult run = runCli(
        {"-o", output, "--merge-bookmarks", "--group-bookmarks", image("cover.png"), outlined});
    ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    // Five pages: one from cover.png and the rest from the outlined PDF.
    EXPECT_EQ(pdfinfoPages(output), 5);
    EXPECT_TRUE(enginetest::qpdfChecksClean(output));
    const QJsonArray ours =
        qpdfJson(output, {QStringLiteral("--json-key=outlines")}).value("outlines").toArray();
    const QJsonArray theirs =
        qpdfJson(outlined, {QStringLiteral("--json-key=outlines")}).value("outlines").toArray();
    ASSERT_FALSE(theirs.isEmpty());
    // One group per source; the PDF's own outline sits under its group.
    ASSERT_EQ(ours.size(), 2);
    const QJsonArray kids = ours.at(1).toObject().value("kids").toArray();
    // The PDF's group holds its own outline's top-level entries, as many and with the same first
    // title.
    ASSERT_EQ(kids.size(), theirs.size());
    EXPECT_EQ(kids.at(0).toObject().value("title"), theirs.at(0).toObject().value("title"));
    // The PDF's group points at page 2, right after the one-page cover.
    EXPECT_EQ(ours.at(1).toObject().value("destpageposfrom1").toInt(), 2);
}

TEST(FinishingProgram, DestWritesOneFinishedPDFPerSource)
{
    const QString dest = path("made/on/demand");
    // The whole made folder is removed first, so the run itself has to create every level of the
    // nested destination.
    QDir(path("made")).removeRecursively();
    const enginetest::ProcessResult run = runCli({"-d", dest, "--title", "Shared", image("one.png"),
                                                  corpus("pdfjs-three_pages_tagged.pdf")});
    ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    // One output per source, each named after its source with the .pdf extension.
    EXPECT_EQ(QDir(dest).entryList(QDir::Files),
              (QStringList{"one.pdf", "pdfjs-three_pages_tagged.pdf"}));
    EXPECT_EQ(pdfinfoPages(dest + QStringLiteral("/one.pdf")), 1);
    EXPECT_EQ(pdfinfoPages(dest + QStringLiteral("/pdfjs-three_pages_tagged.pdf")), 3);
    // The override replaces the document's own metadata.
    EXPECT_EQ(pdfinfoEntry(corpus("pdfjs-three_pages_tagged.pdf"), QStringLiteral("Author")),
              QStringLiteral("Calixte Denizet"));
    const QString finished = dest + QStringLiteral("/pdfjs-three_pages_tagged.pdf");
    // --title replaces the document's title in the finished copy.
    EXPECT_EQ(pdfinfoEntry(finished, QStringLiteral("Title")), QStringLiteral("Shared"));
    // This run meets the earlier pdfjs-three_pages_tagged.pdf in dest, so its output is named with
    // a 1 added.
    const enginetest::ProcessResult again =
        runCli({"-d", dest, "--author", "Ana", corpus("pdfjs-three_pages_tagged.pdf")});
    ASSERT_EQ(again.exitCode, ExitAllWritten) << again.err.toStdString();
    EXPECT_EQ(pdfinfoEntry(dest + QStringLiteral("/pdfjs-three_pages_tagged 1.pdf"),
                           QStringLiteral("Author")),
              QStringLiteral("Ana"));
}

TEST(FinishingProgram, EncryptsWithBothPasswords)
{
    const QString output = path("locked.pdf");
    const QString open = passwordFile("open-enc.txt", "opensesame\n");
    // The CRLF end is removed, and the space inside stays: the owner password is master key.
    const QString perm = passwordFile("perm-enc.txt", "master key\r\n");
    const enginetest::ProcessResult run =
        runCli({"-o", output, "--encrypt", "aes-256", "--open-password-file", open,
                "--permissions-password-file", perm, "--print", "low", "--changes", "none",
                "--no-accessibility", image("secret.png")});
    ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    // --no-accessibility is mentioned on standard error even though the run succeeds.
    EXPECT_TRUE(run.err.contains("--no-accessibility")) << run.err.toStdString();
    const QString asUser = QString::fromUtf8(
        runTool("qpdf", {"--show-encryption", "--password=opensesame", output}).out);
    // R = 6 for aes-256; --print low allows only low-resolution printing, and --changes none
    // forbids document assembly.
    EXPECT_TRUE(asUser.contains("R = 6")) << asUser.toStdString();
    EXPECT_TRUE(asUser.contains("print low resolution: allowed"));
    EXPECT_TRUE(asUser.contains("print high resolution: not allowed"));
    EXPECT_TRUE(asUser.contains("modify document assembly: not allowed"));
    const QString asOwner = QString::fromUtf8(
        runTool("qpdf", {"--show-encryption", "--password=master key", output}).out);
    // The second file opens as owner, so the two passwords were stored separately.
    EXPECT_TRUE(asOwner.contains("Supplied password is owner password")) << asOwner.toStdString();
    // Without a password qpdf cannot check the file, so the open password is in force.
    EXPECT_NE(runTool("qpdf", {"--check", output}).exitCode, 0);
    EXPECT_EQ(pdfinfoPages(output, QStringLiteral("opensesame")), 1);
    // Without --encrypt-metadata the dictionary carries /EncryptMetadata false, which leaves the
    // metadata unencrypted.
    EXPECT_EQ(encryptMetadataEntry(output, "opensesame"), "false");

    // --encrypt-metadata leaves the key at its default: the metadata is encrypted too.
    const QString whole = path("locked-metadata.pdf");
    const enginetest::ProcessResult withMetadata =
        runCli({"-o", whole, "--encrypt", "aes-128", "--open-password-file", open,
                "--encrypt-metadata", image("secret.png")});
    ASSERT_EQ(withMetadata.exitCode, ExitAllWritten) << withMetadata.err.toStdString();
    EXPECT_EQ(encryptMetadataEntry(whole, "opensesame"), "null");
}

// A permissions password alone used to restrict nothing; it now starts from the Security
// panel's most restrictive permissions and each flag allows what it names.
TEST(FinishingProgram, APermissionsPasswordRestrictsUntilFlagsAllow)
{
    const QString perm = passwordFile("perm-only.txt", "owner only\n");
    struct Case {
        QStringList flags;
        QStringList allowed;
        QStringList refused;
    };
    // With no flags, every permission qpdf shows is refused; the second case allows
    // high-resolution printing, assembly and extraction while forms and annotations stay refused.
    const Case cases[] = {
        {{},
         {},
         {"print low resolution: not allowed", "print high resolution: not allowed",
          "modify document assembly: not allowed", "modify forms: not allowed",
          "modify annotations: not allowed", "modify other: not allowed",
          "extract for any purpose: not allowed"}},
        {{"--print", "full", "--changes", "assembly", "--allow-extract"},
         {"print high resolution: allowed", "modify document assembly: allowed",
          "extract for any purpose: allowed"},
         {"modify forms: not allowed", "modify annotations: not allowed"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.join(' ').toStdString());
        // n numbers the outputs restricted0.pdf and restricted1.pdf, so the two cases do not
        // overwrite each other.
        const QString output =
            path("restricted.pdf").replace(".pdf", QString::number(n++) + ".pdf");
        const enginetest::ProcessResult run = runCli(
            QStringList{"-o", output, "--encrypt", "aes-128", "--permissions-password-file", perm} +
            c.flags + QStringList{image("secret.png")});
        ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
        // Opened without a password (there is no open password), read as qpdf sees it.
        const QString shown = QString::fromUtf8(runTool("qpdf", {"--show-encryption", output}).out);
        // R = 4 is the revision qpdf shows for aes-128.
        EXPECT_TRUE(shown.contains("R = 4")) << shown.toStdString();
        for (const QString& line : c.allowed)
            EXPECT_TRUE(shown.contains(line)) << line.toStdString() << "\n" << shown.toStdString();
        for (const QString& line : c.refused)
            EXPECT_TRUE(shown.contains(line)) << line.toStdString() << "\n" << shown.toStdString();
    }
}

TEST(FinishingProgram, ViewFlagsReachTheCatalog)
{
    const QString output = path("view.pdf");
    const enginetest::ProcessResult run = runCli(
        {"-o", output, "--page-mode", "outlines", "--layout", "two-column-left", "--open-page", "2",
         "--hide-toolbar", "--center-window", corpus("pdfjs-three_pages_tagged.pdf")});
    ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    QPDF pdf;
    // The output has no open password, so QPDF opens it without one.
    pdf.processFile(QFile::encodeName(output).constData());
    QPDFObjectHandle root = pdf.getRoot();
    // Each view flag becomes its catalog entry: outlines gives /UseOutlines and two-column-left
    // gives /TwoColumnLeft.
    EXPECT_EQ(root.getKey("/PageMode").unparse(), "/UseOutlines");
    EXPECT_EQ(root.getKey("/PageLayout").unparse(), "/TwoColumnLeft");
    QPDFObjectHandle preferences = root.getKey("/ViewerPreferences");
    EXPECT_EQ(preferences.getKey("/HideToolbar").unparse(), "true");
    EXPECT_EQ(preferences.getKey("/CenterWindow").unparse(), "true");
    // --open-page becomes an /OpenAction, checked here only for being an array.
    EXPECT_TRUE(root.getKey("/OpenAction").isArray());
}

TEST(FinishingProgram, LockedSourcesOpenWithThePasswordFile)
{
    const QString output = path("unlocked.pdf");
    const QString locked = corpus("qpdf-20-pages-user-owner.pdf");
    // A wrong line before the right one, CRLF included: the run still succeeds, so every line of
    // the file is a candidate password.
    const QString passwords = passwordFile("passwords.txt", "wrong\r\nuser\n");
    const enginetest::ProcessResult run =
        runCli({"-o", output, "--password-file", passwords, locked});
    ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    EXPECT_EQ(pdfinfoPages(output), 20);

    const QString partial = path("partial-locked.pdf");
    const QString wrong = passwordFile("wrong.txt", "nope\n");
    // With only a wrong password the locked source fails but the image is still merged, giving one
    // page and ExitSomeFailed.
    const enginetest::ProcessResult skipped =
        runCli({"-o", partial, "--password-file", wrong, locked, image("next.png")});
    EXPECT_EQ(skipped.exitCode, ExitSomeFailed);
    EXPECT_TRUE(QString::fromUtf8(skipped.err).contains(locked)) << skipped.err.toStdString();
    EXPECT_EQ(pdfinfoPages(partial), 1);
}

// Readers use the first 127 bytes of an AES-256 password and the first 32 of an older one,
// so a password chosen longer than that still opens its file, in any reader and here.
TEST(FinishingProgram, ALongSourcePasswordOpensItsFileAsInAReader)
{
    // The 26 letters five times over give 130 bytes, three more than the 127 an AES-256 password
    // holds.
    const QByteArray aes256 = QByteArray("qwertyuiopasdfghjklzxcvbnm").repeated(5);
    // Exactly 32 bytes: six groups of asdf and a space, then qw.
    const QByteArray rc4 = "asdf asdf asdf asdf asdf asdf qw";
    ASSERT_EQ(aes256.size(), 130);
    const struct {
        const char* file;
        QByteArray password;
        bool opens;
    } cases[] = {
        {"qpdf-enc-XI-long-password.pdf", aes256, true},
        {"qpdf-enc-XI-long-password.pdf", aes256.left(127), true},
        {"qpdf-enc-XI-long-password.pdf", aes256.left(126), false},
        {"qpdf-enc-long-password.pdf", rc4 + "er", true},
        {"qpdf-enc-long-password.pdf", rc4, true},
        {"qpdf-enc-long-password.pdf", rc4.left(31), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " with " + std::to_string(c.password.size()) + " bytes");
        const QString source = test::corpusPath(QStringLiteral("pdfs/") + QLatin1String(c.file));
        const QByteArray before = test::readFile(source);
        ASSERT_FALSE(before.isEmpty());
        const QString output = path("long-password.pdf");
        // Removed first, so a failing case can show that it created no output.
        QFile::remove(output);
        const enginetest::ProcessResult run =
            runCli({"--json", "-o", output, "--password-file",
                    passwordFile("long-password.txt", "wrong\n" + c.password + '\n'), source});
        if (c.opens) {
            EXPECT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
            EXPECT_EQ(pdfinfoPages(output), 30);
            EXPECT_TRUE(enginetest::qpdfChecksClean(output));
        } else {
            EXPECT_EQ(run.exitCode, ExitNothingWritten) << run.err.toStdString();
            EXPECT_TRUE(QString::fromUtf8(run.err).contains(source)) << run.err.toStdString();
            EXPECT_FALSE(QFile::exists(output));
        }
        // The source is read each time and never changed, whether or not it opened.
        EXPECT_EQ(test::readFile(source), before);
    }
}

// A one-page PDF anyone may open whose owner password "master" forbids printing and
// assembling its pages.
QString restrictedPdf(const char* name)
{
    const QString file = path(name);
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 100] >>");
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "0 0 20 20 re f\n"));
    pdf.addPage(pdf.makeIndirectObject(page), false);
    // The writer keeps the name and reads it again for the document ID.
    const QByteArray fileName = QFile::encodeName(file);
    QPDFWriter writer(pdf, fileName.constData());
    // Empty user password and owner password master; in qpdf's argument order the false forbids
    // assembly and qpdf_r3p_none forbids printing, while every other permission is allowed and the
    // metadata is encrypted.
    writer.setR6EncryptionParameters("", "master", true, true, false, true, true, true,
                                     qpdf_r3p_none, true);
    writer.write();
    return file;
}

TEST(FinishingProgram, InputRestrictionsThatTheOutputLosesAreTold)
{
    const QString restricted = restrictedPdf("restricted.pdf");
    const QString other = image("unrestricted.png");
    // A merge into -o and a per-source -d run both drop the restricted source's encryption, so
    // each must give exactly one warning, about that source.
    const QStringList cases[] = {
        {"-o", path("lifted.pdf"), other, restricted},
        {"-d", path("lifted-dir"), other, restricted},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const enginetest::ProcessResult run = runCli(QStringList{"--json"} + arguments);
        ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
        const QString err = QString::fromUtf8(run.err);
        const QJsonObject report = QJsonDocument::fromJson(run.out).object();
        ASSERT_TRUE(report.value("warnings").isArray()) << run.out.toStdString();
        const QJsonArray warnings = report.value("warnings").toArray();
        ASSERT_EQ(warnings.size(), 1) << run.out.toStdString();
        const QJsonObject warning = warnings.at(0).toObject();
        EXPECT_EQ(warning.value("source").toString(), restricted);
        const QString text = warning.value("text").toString();
        EXPECT_TRUE(text.contains(restricted)) << text.toStdString();
        EXPECT_TRUE(text.contains("print")) << text.toStdString();
        // The same text goes to standard error behind the folivo-cli: warning: prefix.
        EXPECT_TRUE(err.contains("folivo-cli: warning: " + text)) << err.toStdString();
        // A warning is no failure.
        EXPECT_EQ(report.value("outcome").toInt() & 2, 0);
    }

    // A PDF finished in place keeps its encryption, and so its restrictions: nothing to tell.
    const QString inPlace = path("in-place/restricted.pdf");
    // A fresh copy in a folder of its own, because --beside rewrites the file in place.
    QDir().mkpath(QFileInfo(inPlace).absolutePath());
    QFile::remove(inPlace);
    ASSERT_TRUE(QFile::copy(restricted, inPlace));
    const enginetest::ProcessResult run = runCli({"--json", "--beside", inPlace});
    ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object().value("warnings").toArray().size(), 0)
        << run.out.toStdString();
    EXPECT_FALSE(QString::fromUtf8(run.err).contains("warning")) << run.err.toStdString();
    const QString shown = QString::fromUtf8(runTool("qpdf", {"--show-encryption", inPlace}).out);
    // The finished file still refuses high-resolution printing, as the source did.
    EXPECT_TRUE(shown.contains("print high resolution: not allowed")) << shown.toStdString();
}

TEST(FinishingProgram, FailuresNameTheSourceAndKeepTheOutput)
{
    const QString dest = path("failing");
    // A damaged five-byte PDF from the corpus.
    const QString damaged = corpus("bad-qpdf-5-bytes.pdf");
    const enginetest::ProcessResult some = runCli({"-d", dest, damaged, image("fine.png")});
    EXPECT_EQ(some.exitCode, ExitSomeFailed);
    EXPECT_TRUE(QString::fromUtf8(some.err).contains(damaged)) << some.err.toStdString();
    // Error messages start with the program's name.
    EXPECT_TRUE(some.err.startsWith("folivo-cli: ")) << some.err.toStdString();
    // Only the image produced a file; the damaged source left nothing behind.
    EXPECT_EQ(QDir(dest).entryList(QDir::Files), QStringList{"fine.pdf"});

    const QString output = path("kept.pdf");
    test::writeFile(output, "an older file, kept byte for byte");
    const QString locked = corpus("qpdf-20-pages-user-owner.pdf");
    const enginetest::ProcessResult none =
        runCli({"-o", output, locked, damaged, path("missing.png")});
    EXPECT_EQ(none.exitCode, ExitNothingWritten);
    for (const QString& named : {locked, damaged, path("missing.png")})
        EXPECT_TRUE(QString::fromUtf8(none.err).contains(named)) << named.toStdString();
    // With nothing written, the older file at -o keeps every byte.
    EXPECT_EQ(test::readFile(output), QByteArray("an older file, kept byte for byte"));
}

} // namespace
} // namespace folivo::cli
