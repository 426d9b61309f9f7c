#include "shell/InputKinds.h"

#include "engine/ImageSupport.h"
#include "platform/TypeIdentifiers.h"

#include <QFileInfo>

#include <algorithm>

namespace folivo {
namespace {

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
    static const KindTable table = makeTable({
        {"pdf", "Portable Document Format (PDF)"},
        {"com.adobe.pdf", "Portable Document Format (PDF)"},
        {"ai", "Adobe Illustrator Document"},
        {"com.adobe.illustrator.ai-image", "Adobe Illustrator Document"},
    });
    return table;
}

const KindTable& imageExtensionTable()
{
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
    static const KindTable table = makeTable({
        {"public.image", "Image"},
        {"public.jpeg", "JPEG image"},
        {"public.jpeg-2000", "JPEG-2000 image"},
        {"public.tiff", "TIFF image"},
        {"com.compuserve.gif", "GIF image"},
        {"public.png", "PNG image"},
        {"com.apple.quicktime-image", "QuickTime image"},
        {"com.apple.icns", "Apple icon"},
        {"com.apple.macpaint-image", "Apple MacPaint image"},
        {"com.microsoft.bmp", "Windows bitmap"},
        {"com.microsoft.ico", "Windows icon"},
        {"public.fax", "FAX image"},
        {"public.xbitmap-image", "X bitmap image"},
        {"public.camera-raw-image", "Camera raw image"},
        {"com.adobe.photoshop-image", "Adobe Photoshop document"},
        {"com.truevision.tga-image", "TGA image"},
        {"com.sgi.sgi-image", "Silicon Graphics image"},
        {"com.ilm.openexr-image", "OpenEXR image"},
        {"com.kodak.flashpix-image", "FlashPix image"},
        {"com.adobe.raw-image", "Adobe raw image"},
        {"com.canon.crw-raw-image", "Canon CRW raw image"},
        {"com.canon.cr2-raw-image", "Canon CR2 raw image"},
        {"com.canon.tif-raw-image", "Canon TIF raw image"},
        {"com.nikon.raw-image", "Nikon raw image"},
        {"com.olympus.raw-image", "Olympus raw image"},
        {"com.fuji.raw-image", "Fuji raw image"},
        {"com.sony.raw-image", "Sony raw image"},
        {"com.sony.arw-raw-image", "Sony ARW raw image"},
        {"com.konicaminolta.raw-image", "Minolta raw image"},
        {"com.kodak.raw-image", "Kodak raw image"},
        {"com.panasonic.raw-image", "Panasonic raw image"},
        {"com.pentax.raw-image", "Pentax raw image"},
        {"com.leafamerica.raw-image", "Leaf raw image"},
        {"com.leica.raw-image", "Leica raw image"},
        {"com.hasselblad.fff-raw-image", "Hasselblad FFF raw image"},
        {"com.hasselblad.3fr-raw-image", "Hasselblad 3FR raw image"},
    });
    return table;
}

std::optional<QString> imageKindForExtension(const QString& extension)
{
    return lookUp(imageExtensionTable(), extension);
}

std::optional<QString> imageKindForTypeIdentifier(const QString& identifier)
{
    if (identifier.isEmpty())
        return std::nullopt;
    if (std::optional<QString> exact = lookUp(imageTypeTable(), identifier))
        return exact;
    std::vector<const std::pair<QString, QString>*> conforming;
    for (const auto& entry : imageTypeTable()) {
        if (typeIdentifierConformsTo(identifier, entry.first))
            conforming.push_back(&entry);
    }
    // The first key that no other conforming key refines.
    for (const auto* candidate : conforming) {
        const bool refined = std::any_of(conforming.begin(), conforming.end(), [&](auto* other) {
            return other != candidate && typeIdentifierConformsTo(other->first, candidate->first);
        });
        if (!refined)
            return candidate->second;
    }
    return std::nullopt;
}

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
    const auto refused = [&](FailureKind kind) {
        return Failure{kind, refusalMessage(unclassifiedReason(fileURL), fileURL)};
    };
    if (!fileURL.isLocalFile())
        return refused(FailureKind::Unreadable);
    const QString path = fileURL.toLocalFile();
    const QFileInfo info(path);
    // Only regular files have contents to convert; a folder named "x.jpg" is none.
    if (!info.isFile() || info.size() <= 0)
        return refused(FailureKind::Unreadable);

    const QString extension = info.suffix().toLower();
    if (std::optional<QString> kind = lookUp(pdfKindTable(), extension))
        return InputKind{InputKindPDF, *kind};
    const QString identifier = typeIdentifierForFile(path);
    if (std::optional<QString> kind = lookUp(pdfKindTable(), identifier))
        return InputKind{InputKindPDF, *kind};
    if (std::optional<QString> kind = imageKindForExtension(extension))
        return InputKind{InputKindImage, *kind};
    if (std::optional<QString> kind = imageKindForTypeIdentifier(identifier))
        return InputKind{InputKindImage, *kind};
    const ImageSupport* images = imageSupport().valueOr(nullptr);
    if (images && images->probe(fileURL))
        return InputKind{InputKindImage, QStringLiteral("Image")};
    return refused(FailureKind::Unsupported);
}

} // namespace folivo
