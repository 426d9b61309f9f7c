/*
 * Maps MIME types to type identifiers and decides whether one identifier conforms to another. A
 * fixed table maps canonical MIME names to identifiers, several names to one identifier. Any MIME
 * type missing from the table gets an identifier generated from its name, which can be turned back
 * into that name. Conformance works backwards: it finds the MIME types behind an identifier, then
 * asks the MIME database whether any of them inherits from a type behind the other identifier.
 */
#include "platform/TypeIdentifiers.h"

#include <QMimeDatabase>
#include <QStringList>

#include <utility>

namespace folivo {
namespace {

// Generated identifiers put the MIME name after this prefix with its slash turned into a dot:
// "image/x-foo" becomes "org.freedesktop.mime.image.x-foo".
constexpr char kGeneratedPrefix[] = "org.freedesktop.mime.";

// Canonical shared-mime-info names (aliases resolve to these) and the identifiers the
// input tables use. Several MIME types may share one identifier.
constexpr std::pair<const char*, const char*> kKnownTypes[] = {
    {"image/jpeg", "public.jpeg"},
    {"image/jp2", "public.jpeg-2000"},
    {"image/jpx", "public.jpeg-2000"},
    {"image/x-jp2-codestream", "public.jpeg-2000"},
    {"image/tiff", "public.tiff"},
    {"image/gif", "com.compuserve.gif"},
    {"image/png", "public.png"},
    {"image/x-quicktime", "com.apple.quicktime-image"},
    {"image/x-icns", "com.apple.icns"},
    {"image/x-macpaint", "com.apple.macpaint-image"},
    {"image/bmp", "com.microsoft.bmp"},
    {"image/vnd.microsoft.icon", "com.microsoft.ico"},
    {"image/g3fax", "public.fax"},
    {"image/x-xbitmap", "public.xbitmap-image"},
    {"image/x-dcraw", "public.camera-raw-image"},
    {"image/vnd.adobe.photoshop", "com.adobe.photoshop-image"},
    {"image/x-tga", "com.truevision.tga-image"},
    {"image/x-sgi", "com.sgi.sgi-image"},
    // shared-mime-info's "RGB image" is the same Silicon Graphics format under .rgb.
    {"image/x-rgb", "com.sgi.sgi-image"},
    {"image/x-exr", "com.ilm.openexr-image"},
    {"image/vnd.fpx", "com.kodak.flashpix-image"},
    {"image/x-adobe-dng", "com.adobe.raw-image"},
    {"image/x-canon-crw", "com.canon.crw-raw-image"},
    {"image/x-canon-cr2", "com.canon.cr2-raw-image"},
    {"image/x-nikon-nef", "com.nikon.raw-image"},
    {"image/x-nikon-nrw", "com.nikon.raw-image"},
    {"image/x-olympus-orf", "com.olympus.raw-image"},
    {"image/x-fuji-raf", "com.fuji.raw-image"},
    {"image/x-sony-srf", "com.sony.raw-image"},
    {"image/x-sony-sr2", "com.sony.raw-image"},
    {"image/x-sony-arw", "com.sony.arw-raw-image"},
    {"image/x-minolta-mrw", "com.konicaminolta.raw-image"},
    {"image/x-kodak-dcr", "com.kodak.raw-image"},
    {"image/x-kodak-k25", "com.kodak.raw-image"},
    {"image/x-kodak-kdc", "com.kodak.raw-image"},
    {"image/x-panasonic-rw", "com.panasonic.raw-image"},
    {"image/x-panasonic-rw2", "com.panasonic.raw-image"},
    {"image/x-pentax-pef", "com.pentax.raw-image"},
    {"image/webp", "org.webmproject.webp"},
    {"image/heif", "public.heif"},
    {"image/avif", "public.avif"},
    {"image/svg+xml", "public.svg-image"},
    {"image/x-eps", "com.adobe.encapsulated-postscript"},
    {"application/pdf", "com.adobe.pdf"},
    {"application/illustrator", "com.adobe.illustrator.ai-image"},
    {"application/postscript", "com.adobe.postscript"},
    {"application/octet-stream", "public.data"},
    {"application/xml", "public.xml"},
    {"text/plain", "public.plain-text"},
    {"text/csv", "public.comma-separated-values-text"},
    {"text/html", "public.html"},
    {"inode/directory", "public.folder"},
};

// The MIME types behind an identifier: the known ones, or the one a generated
// identifier was made from.
QStringList mimeTypesForIdentifier(const QString& identifier)
{
    QStringList names;
    for (const auto& [mime, id] : kKnownTypes) {
        if (identifier == QLatin1String(id))
            names.append(QLatin1String(mime));
    }
    // Only the first dot after the prefix becomes a slash. The media type never has a dot, so
    // "org.freedesktop.mime.application.vnd.ms-excel" gives back "application/vnd.ms-excel". A dot
    // at position 0 would leave an empty media type and yields nothing.
    if (names.isEmpty() && identifier.startsWith(QLatin1String(kGeneratedPrefix))) {
        QString rest = identifier.mid(int(qstrlen(kGeneratedPrefix)));
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            rest[dot] = QLatin1Char('/');
            names.append(rest);
        }
    }
    return names;
}

bool isImageMimeType(const QMimeType& type)
{
    if (type.name().startsWith(QLatin1String("image/")))
        return true;
    // A type counts as an image when its own name or any ancestor starts with "image/".
    const QStringList ancestors = type.allAncestors();
    for (const QString& ancestor : ancestors) {
        if (ancestor.startsWith(QLatin1String("image/")))
            return true;
    }
    return false;
}

} // namespace

QString typeIdentifierForFile(const QString& path)
{
    // MatchExtension looks only at the file name and never reads the content, so a missing or
    // unreadable file still gets an identifier.
    const QMimeDatabase database;
    return typeIdentifierForMimeType(
        database.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name());
}

QString typeIdentifierForMimeType(const QString& mimeName)
{
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForName(mimeName);
    // Resolving the name first turns an alias into its canonical name for the table lookup. A name
    // the database does not know is used as given, so "image/x-unknown" gives
    // "org.freedesktop.mime.image.x-unknown".
    const QString name = type.isValid() ? type.name() : mimeName;
    // An empty name gets kPublicDataType.
    if (name.isEmpty())
        return QString::fromLatin1(kPublicDataType);
    // Several table rows can share one identifier, so the mapping is many to one; the reverse
    // lookup in mimeTypesForIdentifier gathers all rows that match.
    for (const auto& [mime, id] : kKnownTypes) {
        if (name == QLatin1String(mime))
            return QString::fromLatin1(id);
    }
    QString generated = name;
    generated.replace(QLatin1Char('/'), QLatin1Char('.'));
    return QLatin1String(kGeneratedPrefix) + generated;
}

bool typeIdentifierConformsTo(const QString& identifier, const QString& other)
{
    // An empty identifier conforms to nothing, not even to another empty one.
    if (identifier.isEmpty() || other.isEmpty())
        return false;
    if (identifier == other)
        return true;
    // Everything except a folder conforms to the data identifier, including generated identifiers
    // the database does not know.
    if (other == QLatin1String(kPublicDataType))
        return identifier != QLatin1String("public.folder");
    const QMimeDatabase database;
    const QStringList ownTypes = mimeTypesForIdentifier(identifier);
    const QStringList otherTypes = mimeTypesForIdentifier(other);
    for (const QString& name : ownTypes) {
        const QMimeType type = database.mimeTypeForName(name);
        // A MIME name the database does not know is skipped, so an identifier built from it
        // conforms only by equality or to the data identifier.
        if (!type.isValid())
            continue;
        // The image identifier accepts any image MIME type, including ones with generated
        // identifiers that have no table row.
        if (other == QLatin1String(kPublicImageType) && isImageMimeType(type))
            return true;
        // Otherwise conformance follows MIME inheritance. For example, "public.svg-image" conforms
        // to "public.xml" when the database lists application/xml among image/svg+xml's ancestors.
        for (const QString& otherName : otherTypes) {
            if (type.inherits(otherName))
                return true;
        }
    }
    return false;
}

} // namespace folivo
