/*
 * Tests runIdentify, the report behind --identify, by capturing its text or JSON output in strings
 * and checking kinds, formats, representations, verdicts and exit codes. identify points two
 * QTextStreams at an IdentifyRun's strings and calls runIdentify; identifyJson also parses the
 * output, which must be one JSON array. One test compares each report's "accepted" and "problem"
 * fields with what an export through runCli does with the same file, first without a password and
 * then with one. Another test runs over the whole image corpus and takes each expected verdict
 * from the file name's prefix.
 */
#include "cli/Identify.h"

#include "engine/PdfChecks.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folivo::cli {
namespace {

// Resolves a file name inside the test corpus's images folder.
QString image(const char* name)
{
    return test::corpusPath(QStringLiteral("images/") + QLatin1String(name));
}

// Holds what one runIdentify call returned and wrote; exitCode starts at -1, which matches none of
// the codes the tests expect.
struct IdentifyRun {
    int exitCode = -1;
    QString out;
    QString err;
};

IdentifyRun identify(const QStringList& files, bool json, const QStringList& passwords = {})
{
    IdentifyRun run;
    // The streams write into run's own strings, so the returned run carries everything runIdentify
    // printed on either stream.
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    // The passwords are passed through unchanged; json picks the array form over the text form.
    run.exitCode = runIdentify(files, passwords, json, out, err);
    return run;
}

QJsonArray identifyJson(const QStringList& files, int* exitCode = nullptr)
{
    const IdentifyRun run = identify(files, true);
    // The caller may pass null when it does not care about the exit code.
    if (exitCode)
        *exitCode = run.exitCode;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    // EXPECT rather than ASSERT keeps the helper returning; on a parse failure the raw output is
    // printed and array() yields an empty array, so callers then fail on the size.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    EXPECT_TRUE(document.isArray());
    return document.array();
}

// Reports follow argument order, each headed by the path. Points derive from pixels and dpi: 3307
// px at 400 dpi is 3307 * 72 / 400 = 595.26 pt. The 2 x 1 px JPEG with orientation 8 shows as 1 x
// 2 pt, because points are given as the image stands upright.
TEST(Identify, TextShowsKindVerdictAndEveryRepresentation)
{
    const IdentifyRun run = identify(
        {image("tiff-g4-multipage-a4-400dpi.tiff"), image("jpeg-exif-orient8-2x1.jpg")}, false);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.isEmpty());
    const QString expected =
        image("tiff-g4-multipage-a4-400dpi.tiff") +
        QStringLiteral("\n"
                       "  kind: TIFF image\n"
                       "  format: TIFF image (image/tiff)\n"
                       "  read by: libvips tiffload\n"
                       "  representations: 3\n"
                       "    1: 3307 x 4677 px, 595.26 x 841.86 pt, 400 x 400 dpi\n"
                       "    2: 3307 x 4677 px, 595.26 x 841.86 pt, 400 x 400 dpi\n"
                       "    3: 3307 x 4677 px, 595.26 x 841.86 pt, 400 x 400 dpi\n"
                       "  accepted: an export takes it\n") +
        image("jpeg-exif-orient8-2x1.jpg") +
        QStringLiteral("\n"
                       "  kind: JPEG image\n"
                       "  format: JPEG image (image/jpeg)\n"
                       "  read by: libvips jpegload\n"
                       "  representations: 1\n"
                       "    1: 2 x 1 px, 1 x 2 pt, 72 x 72 dpi, orientation 8 (points as shown "
                       "upright)\n"
                       "  accepted: an export takes it\n");
    EXPECT_EQ(run.out, expected);
}

TEST(Identify, FilesThatCannotBeConvertedGetOneClearLineAndTheExitCodeCounts)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    test::writeFile(text, "Dear reader\n");
    const QString empty = dir.filePath(QStringLiteral("empty.png"));
    test::writeFile(empty, QByteArray());
    const QString missing = dir.filePath(QStringLiteral("missing.jpg"));

    // When no file is accepted the exit code is 2. Each refusal is one line after the path; the
    // folder's line alone has no closing period.
    const IdentifyRun none = identify({text, empty, missing, dir.path()}, false);
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.out,
              text +
                  QStringLiteral(": refused: “notes.txt” is neither an image nor a PDF document "
                                 "and was not added.\n") +
                  empty + QStringLiteral(": refused: “empty.png” is empty and was not added.\n") +
                  missing + QStringLiteral(": refused: “missing.jpg” was not found.\n") +
                  dir.path() + QStringLiteral(": refused: it is a folder\n"));

    // One accepted file and one refused file give exit code 1.
    const IdentifyRun some = identify({image("jpeg-grey.jpg"), text}, false);
    EXPECT_EQ(some.exitCode, 1);

    // Named as an image, header intact, image data missing.
    const IdentifyRun stub = identify({image("raw-stub-nikon.nef")}, false);
    // The stub's header still yields a representation at 72 dpi, so its points equal its pixels.
    // The undecodable data makes the file refused, and as the only file that gives exit code 2.
    EXPECT_EQ(stub.exitCode, 2);
    EXPECT_TRUE(stub.out.contains(QStringLiteral("    1: 3039 x 2014 px, 3039 x 2014 pt, 72 x 72 "
                                                 "dpi, cannot be decoded\n")))
        << stub.out.toStdString();
    EXPECT_TRUE(stub.out.endsWith(
        QStringLiteral("  refused: its image data cannot be decoded (damaged, truncated or "
                       "unsupported)\n")));

    // With no files at all, the exit code is 64 and something is written to the error stream.
    const IdentifyRun nothing = identify({}, false);
    EXPECT_EQ(nothing.exitCode, 64);
    EXPECT_FALSE(nothing.err.isEmpty());
}

TEST(Identify, JsonIsOneArrayWithAnObjectPerFile)
{
    int exitCode = -1;
    const QJsonArray files = identifyJson(
        {image("ico-3-sizes.ico"), test::corpusPath(QStringLiteral("pdfs/qpdf-rotated.pdf")),
         image("bad-gif-bomb.gif")},
        &exitCode);
    // Exit code 1 because the GIF is refused while the other two are accepted.
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(files.size(), 3);

    const QJsonObject icon = files[0].toObject();
    EXPECT_EQ(icon[QStringLiteral("convertible")], true);
    EXPECT_EQ(icon[QStringLiteral("kind")], QStringLiteral("Windows icon"));
    // Images report kind code 1 and PDFs kind code 3.
    EXPECT_EQ(icon[QStringLiteral("kindCode")], 1);
    EXPECT_EQ(icon[QStringLiteral("representationCount")], 3);
    const QJsonArray sizes = icon[QStringLiteral("representations")].toArray();
    ASSERT_EQ(sizes.size(), 3);
    // Index 2 is the 48 px size; at 72 dpi that is 48 pt.
    const QJsonObject largest = sizes[2].toObject();
    EXPECT_EQ(largest[QStringLiteral("pixelWidth")], 48);
    EXPECT_EQ(largest[QStringLiteral("pointHeight")], 48.0);
    EXPECT_EQ(largest[QStringLiteral("horizontalResolution")], 72.0);
    EXPECT_EQ(largest[QStringLiteral("orientation")], 1);
    EXPECT_EQ(largest[QStringLiteral("decodes")], true);

    const QJsonObject pdf = files[1].toObject();
    EXPECT_EQ(pdf[QStringLiteral("kindCode")], 3);
    EXPECT_EQ(pdf[QStringLiteral("kind")], QStringLiteral("Portable Document Format (PDF)"));
    EXPECT_EQ(pdf[QStringLiteral("accepted")], true);
    EXPECT_GT(pdf[QStringLiteral("pages")].toInt(), 0);
    EXPECT_EQ(pdf[QStringLiteral("encrypted")], false);
    // A PDF report carries pages and encrypted instead of a representations array.
    EXPECT_FALSE(pdf.contains(QStringLiteral("representations")));

    const QJsonObject bomb = files[2].toObject();
    EXPECT_EQ(bomb[QStringLiteral("convertible")], false);
    EXPECT_EQ(bomb[QStringLiteral("kind")], QStringLiteral("GIF image"));
    // A refused file still names its kind and gives its reason as a string.
    EXPECT_TRUE(bomb[QStringLiteral("problem")].isString());
}

using test::runCli;

// --identify says what an export does: every file it accepts, an export takes, and every file
// it refuses, an export leaves out, for the same reason.
TEST(Identify, TheVerdictIsWhatAnExportDoes)
{
    // Fixtures: a two-page PDF made from the same image given twice, a page-less PDF from qpdf
    // --empty, an encrypted copy with user password "u" and owner password "o", a truncated copy
    // and a WebP image.
    QTemporaryDir dir;
    const QString image = enginetest::saveImage(enginetest::flatImage(30, 20, {200, 10, 10}),
                                                dir.filePath(QStringLiteral("a.png")));
    const QString good = dir.filePath(QStringLiteral("good.pdf"));
    ASSERT_EQ(runCli({"-q", "-o", good, image, image}).exitCode, 0);
    const QString empty = dir.filePath(QStringLiteral("no-pages.pdf"));
    ASSERT_EQ(enginetest::runTool(QStringLiteral("qpdf"), {"--empty", empty}).exitCode, 0);
    const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
    ASSERT_EQ(enginetest::runTool(QStringLiteral("qpdf"),
                                  {"--encrypt", "u", "o", "256", "--", good, locked})
                  .exitCode,
              0);
    const QString truncated = dir.filePath(QStringLiteral("truncated.pdf"));
    const QByteArray whole = test::readFile(good);
    // Keeps only the first third of the good PDF's bytes.
    test::writeFile(truncated, whole.left(whole.size() / 3));
    const QString webp = enginetest::saveImage(enginetest::flatImage(10, 10, {0, 0, 255}),
                                               dir.filePath(QStringLiteral("w.webp")));
    const QString passwords = dir.filePath(QStringLiteral("passwords.txt"));
    test::writeFile(passwords, "u\n");

    // The first pass gives no password; the second gives "u", both to identify and, through the
    // password file, to the export.
    for (const QStringList& given : {QStringList(), QStringList{"u"}}) {
        SCOPED_TRACE(given.join(' ').toStdString());
        const QStringList files{good, empty, locked, truncated, webp};
        const IdentifyRun run = identify(files, true, given);
        const QJsonArray reports = QJsonDocument::fromJson(run.out.toUtf8()).array();
        ASSERT_EQ(reports.size(), files.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QJsonObject report = reports[i].toObject();
            SCOPED_TRACE(files[i].toStdString());
            QStringList line{"--json", "-o", dir.filePath(QStringLiteral("out.pdf")), files[i]};
            if (!given.isEmpty())
                line << "--password-file" << passwords;
            // A non-empty "skipped" list in the export's JSON means the export left the file out;
            // identify must accept exactly the files the export did not skip.
            const QJsonObject exported = QJsonDocument::fromJson(runCli(line).out).object();
            const bool skipped = !exported.value("skipped").toArray().isEmpty();
            EXPECT_EQ(report.value("accepted").toBool(), !skipped);
            if (skipped) {
                // The refusal text must equal the export's reason for the skip, word for word.
                EXPECT_EQ(
                    report.value("problem").toString(),
                    exported.value("skipped").toArray()[0].toObject().value("reason").toString());
            }
        }
        // The locked PDF is reported as encrypted in both passes but accepted only when the
        // password is given.
        EXPECT_EQ(reports[2].toObject().value("encrypted").toBool(), true);
        EXPECT_EQ(reports[2].toObject().value("accepted").toBool(), !given.isEmpty());
        // Two pages, because the image was given twice when the PDF was made.
        EXPECT_EQ(reports[0].toObject().value("pages").toInt(), 2);
        EXPECT_EQ(reports[1].toObject().value("accepted").toBool(), false);
        EXPECT_EQ(reports[4].toObject().value("mimeType").toString(), QStringLiteral("image/webp"));
        EXPECT_TRUE(
            reports[4].toObject().value("format").toString().contains(QStringLiteral("WebP")));
    }
    // The text form names no internal codes.
    EXPECT_FALSE(identify({good}, false).out.contains(QStringLiteral("code")));
}

// What a newcomer would check first: every corpus image gets the verdict its name tells.
TEST(Identify, TheWholeImageCorpusGetsTheVerdictItsProvenanceTells)
{
    // Lists the corpus by name; the count of 65 is pinned, so any file added or removed fails here
    // first.
    const QDir corpus(test::corpusPath(QStringLiteral("images")));
    QStringList files;
    for (const QString& name : corpus.entryList(QDir::Files, QDir::Name))
        files << corpus.filePath(name);
    ASSERT_EQ(files.size(), 65);
    int exitCode = -1;
    const QJsonArray reports = identifyJson(files, &exitCode);
    // Exit code 1: the corpus holds both accepted and refused files.
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(reports.size(), files.size());
    for (const QJsonValue& value : reports) {
        const QJsonObject report = value.toObject();
        const QString name = QFileInfo(report[QStringLiteral("file")].toString()).fileName();
        SCOPED_TRACE(name.toStdString());
        // Cut one byte short, bad-jpeg-truncated.jpg lacks only the second byte of its end
        // marker: every pixel of it is there.
        const bool broken = (name.startsWith(QLatin1String("bad-")) &&
                             name != QLatin1String("bad-jpeg-truncated.jpg")) ||
                            name.startsWith(QLatin1String("raw-stub-"));
        // A file is convertible exactly when its name does not mark it broken.
        EXPECT_EQ(report[QStringLiteral("convertible")].toBool(), !broken);
        // Every corpus file, broken or not, is still identified as an image.
        EXPECT_EQ(report[QStringLiteral("kindCode")].toInt(), 1);
    }
}

} // namespace
} // namespace folivo::cli
