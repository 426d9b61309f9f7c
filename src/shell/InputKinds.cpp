/*
 * Decides whether a source file is a PDF-like document or an image, and under what kind name the
 * list shows it. Fixed tables map lower-case extensions and MIME type names to kind names.
 * classifyInputFile tries them in a set order: PDF before image, and extension before MIME type.
 * It then falls back to the image runtime's probe. MIME lookups go through Qt's shared-mime-info
 * database, so aliases and inheritance between types count. Each refusal carries a message that
 * unclassifiedReason picks from what is found at the path.
 */
#include "shell/InputKinds.h"

#include "engine/ImageSupport.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace folivo {
namespace {

// Linear scan with an exact, case-sensitive comparison; the first matching entry wins, so table
// order decides between duplicate keys.
std::optional<QString> lookUp(const KindTable& table, const QString& key)
{
    for (const auto& [k, kind] : table) {
        if (k == key)
            return kind;
    }
    return std::nullopt;
}

KindTable makeTable(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    KindTable table;
    table.reserve(entries.size());
    for (const auto& [key, kind] : entries)
        table.emplace_back(QString::fromUtf8(key), QString::fromUtf8(kind));
    return table;
}

} // namespace

const KindTable& pdfKindTable()
{
    // One table serves both the extension lookup and the MIME lookup in classifyInputFile, so it
    // mixes both kinds of key.
    static const KindTable table = makeTable({
        {"pdf", "Portable Document Format (PDF)"},
        {"application/pdf", "Portable Document Format (PDF)"},
        {"ai", "Adobe Illustrator Document"},
        {"application/illustrator", "Adobe Illustrator Document"},
    });
    return table;
}

const KindTable& imageExtensionTable()
{
    // Several extensions share one kind name; keys must be lower case because classifyInputFile
    // lowers the suffix before looking.
    static const KindTable table = makeTable({
        {"jpeg", "JPEG image"},
        {"jpg", "JPEG image"},
        {"jp2", "JPEG-2000 image"},
        {"tiff", "TIFF image"},
        {"tif", "TIFF image"},
        {"gif", "GIF image"},
        {"png", "PNG image"},
        {"qti", "QuickTime image"},
        {"qtif", "QuickTime image"},
        {"icns", "Apple icon"},
        {"pntg", "Apple MacPaint image"},
        {"bmp", "Windows bitmap"},
        {"ico", "Windows icon"},
        {"fax", "FAX image"},
        {"xbm", "X bitmap image"},
        {"psd", "Adobe Photoshop document"},
        {"tga", "TGA image"},
        {"sgi", "Silicon Graphics image"},
        {"exr", "OpenEXR image"},
        {"fpx", "FlashPix image"},
        {"dng", "Adobe raw image"},
        {"crw", "Canon CRW raw image"},
        {"cr2", "Canon CR2 raw image"},
        {"nef", "Nikon raw image"},
        {"nrw", "Nikon raw image"},
        {"orf", "Olympus raw image"},
        {"raf", "Fuji raw image"},
        {"srf", "Sony raw image"},
        {"sr2", "Sony raw image"},
        {"arw", "Sony ARW raw image"},
        {"mdc", "Minolta raw image"},
        {"mrw", "Minolta raw image"},
        {"dcs", "Kodak raw image"},
        {"dcr", "Kodak raw image"},
        {"drf", "Kodak raw image"},
        {"k25", "Kodak raw image"},
        {"kdc", "Kodak raw image"},
        {"raw", "Panasonic raw image"},
        {"rw2", "Panasonic raw image"},
        {"pef", "Pentax raw image"},
        {"ptx", "Pentax raw image"},
        {"mos", "Leaf raw image"},
        {"rwl", "Leica raw image"},
        {"fff", "Hasselblad FFF raw image"},
        {"3fr", "Hasselblad 3FR raw image"},
        {"ari", "ARRIFLEX raw image"},
        {"bay", "Casio raw image"},
        {"erf", "Epson raw image"},
        {"mef", "Mamiya raw image"},
        {"pxn", "Logitech raw image"},
        {"rwz", "Rawzor raw image"},
        {"srw", "Samsung raw image"},
        {"x3f", "Sigma raw image"},
    });
    return table;
}

const KindTable& imageTypeTable()
{
    // Canonical shared-mime-info names; aliases resolve to these before the lookup.
    static const KindTable table = makeTable({
        {"image/jpeg", "JPEG image"},
        {"image/jp2", "JPEG-2000 image"},
        {"image/jpx", "JPEG-2000 image"},
        {"image/x-jp2-codestream", "JPEG-2000 image"},
        {"image/tiff", "TIFF image"},
        {"image/gif", "GIF image"},
        {"image/png", "PNG image"},
        {"image/x-quicktime", "QuickTime image"},
        {"image/x-icns", "Apple icon"},
        {"image/x-macpaint", "Apple MacPaint image"},
        {"image/bmp", "Windows bitmap"},
        {"image/vnd.microsoft.icon", "Windows icon"},
        {"image/g3fax", "FAX image"},
        {"image/x-xbitmap", "X bitmap image"},
        {"image/x-dcraw", "Camera raw image"},
        {"image/vnd.adobe.photoshop", "Adobe Photoshop document"},
        {"image/x-tga", "TGA image"},
        {"image/x-sgi", "Silicon Graphics image"},
        // shared-mime-info's "RGB image" is the same Silicon Graphics format under .rgb.
        {"image/x-rgb", "Silicon Graphics image"},
        {"image/x-exr", "OpenEXR image"},
        {"image/vnd.fpx", "FlashPix image"},
        {"image/x-adobe-dng", "Adobe raw image"},
        {"image/x-canon-crw", "Canon CRW raw image"},
        {"image/x-canon-cr2", "Canon CR2 raw image"},
        {"image/x-nikon-nef", "Nikon raw image"},
        {"image/x-nikon-nrw", "Nikon raw image"},
        {"image/x-olympus-orf", "Olympus raw image"},
        {"image/x-fuji-raf", "Fuji raw image"},
        {"image/x-sony-srf", "Sony raw image"},
        {"image/x-sony-sr2", "Sony raw image"},
        {"image/x-sony-arw", "Sony ARW raw image"},
        {"image/x-minolta-mrw", "Minolta raw image"},
        {"image/x-kodak-dcr", "Kodak raw image"},
        {"image/x-kodak-k25", "Kodak raw image"},
        {"image/x-kodak-kdc", "Kodak raw image"},
        {"image/x-panasonic-rw", "Panasonic raw image"},
        {"image/x-panasonic-rw2", "Panasonic raw image"},
        {"image/x-pentax-pef", "Pentax raw image"},
    });
    return table;
}

std::optional<QString> imageKindForExtension(const QString& extension)
{
    return lookUp(imageExtensionTable(), extension);
}

std::optional<QString> imageKindForMimeType(const QString& mimeName)
{
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForName(mimeName);
    // An unknown name gives an invalid type and no kind. From here on type.name() is the canonical
    // name, so an alias matches the entry of its type.
    if (!type.isValid())
        return std::nullopt;
    if (std::optional<QString> exact = lookUp(imageTypeTable(), type.name()))
        return exact;
    // Collects, in table order, every key the type inherits from; QMimeType::inherits also holds
    // for the type itself, but an exact match has already returned.
    std::vector<const std::pair<QString, QString>*> inherited;
    for (const auto& entry : imageTypeTable()) {
        if (type.inherits(entry.first))
            inherited.push_back(&entry);
    }
    // The first key that no other inherited key refines.
    for (const auto* candidate : inherited) {
        // A candidate is refined when another inherited key's type inherits it. Example: keys A
        // and B are both inherited and B inherits A, so A is skipped and B is returned. If no key
        // is inherited, the loop does nothing.
        const bool refined = std::any_of(inherited.begin(), inherited.end(), [&](auto* other) {
            return other != candidate &&
                   database.mimeTypeForName(other->first).inherits(candidate->first);
        });
        if (!refined)
            return candidate->second;
    }
    // No table key applies, but any type named under image/, or with an ancestor under image/,
    // still counts as an image with the generic kind name.
    const QStringList ancestors = type.allAncestors();
    const bool image = type.name().startsWith(QLatin1String("image/")) ||
                       std::any_of(ancestors.cbegin(), ancestors.cend(), [](const QString& name) {
                           return name.startsWith(QLatin1String("image/"));
                       });
    if (image)
        return QStringLiteral("Image");
    return std::nullopt;
}

// A missing path, including the empty path a non-local URL yields, gives NotFound. A zero-byte
// regular file gives EmptyFile. Anything else, folders included, gives NotConvertible.
RefusalReason unclassifiedReason(const QUrl& fileURL)
{
    const QFileInfo info(fileURL.toLocalFile());
    if (!info.exists())
        return RefusalReason::NotFound;
    if (info.isFile() && info.size() == 0)
        return RefusalReason::EmptyFile;
    return RefusalReason::NotConvertible;
}

Expected<InputKind> classifyInputFile(const QUrl& fileURL)
{
    // The message is worked out from the file itself, whatever FailureKind is passed in, so both
    // kinds of refusal draw on the same three messages.
    const auto refused = [&](FailureKind kind) {
        return Failure{kind, refusalMessage(unclassifiedReason(fileURL), fileURL)};
    };
    // A URL that is not a local file is refused before any lookup; its empty local path gives the
    // not-found message.
    if (!fileURL.isLocalFile())
        return refused(FailureKind::Unreadable);
    const QString path = fileURL.toLocalFile();
    // A folder and an empty file both stop here as Unreadable, with the NotConvertible and
    // EmptyFile messages respectively.
    const QFileInfo info(path);
    // Only regular files have contents to convert; a folder named "x.jpg" is none.
    if (!info.isFile() || info.size() <= 0)
        return refused(FailureKind::Unreadable);

    // Lower-cased text after the last dot: "Scan.PDF" gives "pdf" and "a.tar.gz" gives "gz"; a
    // name without a dot gives an empty string that no table holds.
    const QString extension = info.suffix().toLower();
    if (std::optional<QString> kind = lookUp(pdfKindTable(), extension))
        return InputKind{InputKindPDF, *kind};
    // The type comes from the file name alone, without reading content. A name Qt does not
    // recognise yields application/octet-stream, which no table holds and which is not under
    // image/.
    const QString mimeName =
        QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    if (std::optional<QString> kind = lookUp(pdfKindTable(), mimeName))
        return InputKind{InputKindPDF, *kind};
    // Image lookups come only after both PDF lookups, so a name that both kinds of table match
    // counts as a PDF.
    if (std::optional<QString> kind = imageKindForExtension(extension))
        return InputKind{InputKindImage, *kind};
    if (std::optional<QString> kind = imageKindForMimeType(mimeName))
        return InputKind{InputKindImage, *kind};
    // When the image runtime cannot be had, the probe is skipped and the file is refused as
    // Unsupported.
    const ImageSupport* images = imageSupport().valueOr(nullptr);
    if (images && images->probe(fileURL))
        return InputKind{InputKindImage, QStringLiteral("Image")};
    return refused(FailureKind::Unsupported);
}

} // namespace folivo
