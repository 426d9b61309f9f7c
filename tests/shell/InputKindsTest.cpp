/*
 * Checks the input classification tables and the functions built on them. These cover camera-raw
 * detection by file name, MIME-type to kind mapping, and classifyInputFile, which takes a URL. The
 * classification cases write files with chosen names and bytes into a temporary directory. Each
 * result is compared by kind name and numeric code, where a failed classification counts as no
 * name and InputKindNotConvertible. In the cases, code 1 goes with image kinds and 3 with PDF
 * kinds.
 */
#include "shell/InputKinds.h"

#include "engine/RawDecoder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(InputKinds, TablesHoldTheirEntriesOnceInTheirFixedOrder)
{
    // These counts are fixed, so any entry added to or removed from a table fails here.
    EXPECT_EQ(pdfKindTable().size(), 4u);
    ASSERT_EQ(imageExtensionTable().size(), 53u);
    ASSERT_EQ(imageTypeTable().size(), 38u);
    EXPECT_EQ(imageExtensionTable().front().first, QStringLiteral("jpeg"));
    EXPECT_EQ(imageExtensionTable().back(),
              std::make_pair(QStringLiteral("x3f"), QStringLiteral("Sigma raw image")));
    EXPECT_EQ(imageTypeTable().front(),
              std::make_pair(QStringLiteral("image/jpeg"), QStringLiteral("JPEG image")));
    EXPECT_EQ(imageTypeTable().back().first, QStringLiteral("image/x-pentax-pef"));
    // Within each of the three tables, every key must be unique and already lower case.
    for (const KindTable* table : {&pdfKindTable(), &imageExtensionTable(), &imageTypeTable()}) {
        QSet<QString> keys;
        for (const auto& [key, kind] : *table) {
            EXPECT_FALSE(keys.contains(key)) << key.toStdString();
            EXPECT_EQ(key, key.toLower());
            keys.insert(key);
        }
    }
}

TEST(InputKinds, EveryRawExtensionOfTheTableGoesToTheRawDecoder)
{
    for (const auto& [extension, kind] : imageExtensionTable()) {
        SCOPED_TRACE(extension.toStdString());
        // The table's own description sets the expectation: an extension counts as raw exactly
        // when its kind ends with "raw image".
        EXPECT_EQ(isCameraRawFileName(QStringLiteral("/x/photo.") + extension),
                  kind.endsWith(QLatin1String("raw image")));
    }
    // Matching ignores case, and cr3 is detected as raw even though its kind comes from the MIME
    // lookup below.
    EXPECT_TRUE(isCameraRawFileName(QStringLiteral("/x/photo.CR3")));
    EXPECT_FALSE(isCameraRawFileName(QStringLiteral("/x/photo.tif")));
}

TEST(InputKinds, MimeTypeLookupPrefersTheExactThenTheMostSpecificKey)
{
    const std::pair<const char*, const char*> found[] = {
        {"image/jpeg", "JPEG image"},
        // An alias counts as the type it names.
        {"image/x-icon", "Windows icon"},
        // A DNG is also a TIFF to the MIME database; its own key wins.
        {"image/x-adobe-dng", "Adobe raw image"},
        // A raw format missing from the table inherits from the camera raw key.
        {"image/x-canon-cr3", "Camera raw image"},
        {"image/x-sigma-x3f", "Camera raw image"},
        {"image/x-win-bitmap", "Image"},
        {"image/webp", "Image"},
        // SVG is an image type to the MIME database; the image reader still refuses it.
        {"image/svg+xml", "Image"},
    };
    for (const auto& [mimeName, kind] : found) {
        SCOPED_TRACE(mimeName);
        EXPECT_EQ(imageKindForMimeType(QLatin1String(mimeName)), QLatin1String(kind));
    }
    // Non-image types, an unknown image subtype and the empty name all yield no kind.
    for (const char* mimeName : {"text/plain", "application/pdf", "application/octet-stream",
                                 "inode/directory", "image/x-made-up", ""})
        EXPECT_FALSE(imageKindForMimeType(QLatin1String(mimeName))) << mimeName;
}

// One classification case: file name, bytes to write, expected kind name or none, and expected
// code.
struct ClassifyCase {
    const char* name;
    QByteArray bytes;
    std::optional<QString> kind;
    int code;
};

TEST(InputKinds, ClassifiesByExtensionMimeTypeThenContent)
{
    const QByteArray jpeg =
        test::readFile(test::corpusPath(QStringLiteral("images/jpeg-baseline-rgb.jpg")));
    const QByteArray pdf =
        test::readFile(test::corpusPath(QStringLiteral("pdfs/qpdf-rotated.pdf")));
    // Subtracting 1 from sizeof drops the terminating zero, so exactly the listed bytes are
    // written.
    static constexpr char kNoise[] = "\x13\x37 not any known format \x01\x02";
    const QByteArray noise(kNoise, sizeof kNoise - 1);
    const QString pdfKind = QStringLiteral("Portable Document Format (PDF)");
    // An empty file gets no kind even when its extension is known.
    const ClassifyCase cases[] = {
        {"photo.jpg", jpeg, QStringLiteral("JPEG image"), 1},
        {"PHOTO.JPG", jpeg, QStringLiteral("JPEG image"), 1},
        {"manual.pdf", pdf, pdfKind, 3},
        {"MANUAL.PDF", pdf, pdfKind, 3},
        {"poster.ai", pdf, QStringLiteral("Adobe Illustrator Document"), 3},
        // By extension alone: content is not looked at before the last step.
        {"photo.nef", noise, QStringLiteral("Nikon raw image"), 1},
        {"empty.jpg", QByteArray(), std::nullopt, 0},
        {"empty.pdf", QByteArray(), std::nullopt, 0},
        // By the MIME type the name gives.
        {"photo.cr3", noise, QStringLiteral("Camera raw image"), 1},
        {"portrait.rgb", noise, QStringLiteral("Silicon Graphics image"), 1},
        {"letter.g3", noise, QStringLiteral("FAX image"), 1},
        {"cursor.cur", noise, QStringLiteral("Image"), 1},
        {"drawing.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", QStringLiteral("Image"), 1},
        // By content.
        {"photo.dat", jpeg, QStringLiteral("Image"), 1},
        {"photo", jpeg, QStringLiteral("Image"), 1},
        // A PDF without its extension is no PDF, and no image either.
        {"manual.dat", pdf, std::nullopt, 0},
        {"notes.txt", "Dear reader\n", std::nullopt, 0},
        {"table.csv", "a,b\n1,2\n", std::nullopt, 0},
        {"noise.bin", noise, std::nullopt, 0},
    };
    // The directory and every case file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    for (const ClassifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        test::writeFile(path, c.bytes);
        const Expected<InputKind> kind = classifyInputFile(QUrl::fromLocalFile(path));
        // A failure becomes nullopt here and InputKindNotConvertible below, so one row states both
        // outcomes.
        EXPECT_EQ(kind ? std::optional(kind->name) : std::nullopt, c.kind);
        EXPECT_EQ(kind ? kind->code : InputKindNotConvertible, c.code);
    }
}

TEST(InputKinds, OnlyRegularFilesThatExistCanBeConverted)
{
    QTemporaryDir dir;
    // A directory named like a JPEG shows that a matching extension alone does not make a path
    // convertible.
    const QString folder = dir.filePath(QStringLiteral("album.jpg"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QUrl cases[] = {
        QUrl::fromLocalFile(folder),
        QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.jpg"))),
        QUrl(QStringLiteral("https://example.com/photo.jpg")),
    };
    for (const QUrl& url : cases) {
        SCOPED_TRACE(url.toString().toStdString());
        const Expected<InputKind> kind = classifyInputFile(url);
        EXPECT_FALSE(kind);
        // All three inputs (a directory, a missing file and a non-local URL) fail with the same
        // Unreadable kind.
        EXPECT_EQ(kind.kind(), FailureKind::Unreadable);
    }
}

} // namespace
} // namespace folivo
