/*
 * Checks that a type identifier is derived from a file name through its MIME type, with known
 * types mapped to fixed identifiers and others generated from the MIME name. Conformance between
 * two identifiers is expected to follow MIME type inheritance, from the specific type toward the
 * general.
 */
#include "platform/TypeIdentifiers.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(TypeIdentifiers, ComeFromTheFileNameThroughItsMimeType)
{
    // The paths lie under a folder that does not exist, so only the name decides the type; the
    // upper-case extension shows that case does not matter.
    const std::pair<const char*, const char*> cases[] = {
        {"photo.jpg", "public.jpeg"},
        {"PHOTO.JPEG", "public.jpeg"},
        {"scan.tif", "public.tiff"},
        {"picture.jp2", "public.jpeg-2000"},
        {"icon.ico", "com.microsoft.ico"},
        {"photo.dng", "com.adobe.raw-image"},
        {"photo.nef", "com.nikon.raw-image"},
        {"photo.arw", "com.sony.arw-raw-image"},
        {"photo.raw", "com.panasonic.raw-image"},
        {"portrait.rgb", "com.sgi.sgi-image"},
        {"letter.g3", "public.fax"},
        {"manual.pdf", "com.adobe.pdf"},
        {"poster.ai", "com.adobe.illustrator.ai-image"},
        {"notes.txt", "public.plain-text"},
        {"data.bin", "public.data"},
        {"no-extension", "public.data"},
        // Not in Folivo's list of names: generated from the MIME type.
        {"photo.cr3", "org.freedesktop.mime.image.x-canon-cr3"},
        {"cursor.cur", "org.freedesktop.mime.image.x-win-bitmap"},
    };
    for (const auto& [name, identifier] : cases) {
        SCOPED_TRACE(name);
        // Each expected identifier is compared as exact text.
        EXPECT_EQ(typeIdentifierForFile(QString::fromLatin1("/nowhere/") + QLatin1String(name)),
                  QLatin1String(identifier));
    }
    // An alias MIME type resolves to its canonical type first, so it gets the canonical type's
    // fixed identifier.
    EXPECT_EQ(typeIdentifierForMimeType(QStringLiteral("image/x-icon")),
              QStringLiteral("com.microsoft.ico"))
        << "aliases resolve to the canonical type";
    // An unknown MIME type still gets an identifier: image/x-made-up becomes
    // org.freedesktop.mime.image.x-made-up, the prefix added and the slash turned into a dot.
    EXPECT_EQ(typeIdentifierForMimeType(QStringLiteral("image/x-made-up")),
              QStringLiteral("org.freedesktop.mime.image.x-made-up"));
}

TEST(TypeIdentifiers, ConformanceFollowsMimeInheritance)
{
    struct Case {
        const char* identifier;
        const char* other;
        bool conforms;
    };
    // Conformance runs one way only: a raw format built on TIFF conforms to TIFF, not the reverse.
    // Text, PDF, plain data and a folder are not images, a folder is not data, and an empty
    // identifier conforms to nothing.
    const Case cases[] = {
        {"public.jpeg", "public.jpeg", true},
        {"public.jpeg", "public.image", true},
        {"public.jpeg", "public.camera-raw-image", false},
        {"public.jpeg", "public.data", true},
        {"com.nikon.raw-image", "public.camera-raw-image", true},
        {"com.nikon.raw-image", "public.image", true},
        {"com.adobe.raw-image", "public.tiff", true},
        {"public.tiff", "com.adobe.raw-image", false},
        {"org.freedesktop.mime.image.x-canon-cr3", "public.camera-raw-image", true},
        {"org.freedesktop.mime.image.x-canon-cr3", "public.image", true},
        {"org.freedesktop.mime.image.x-win-bitmap", "public.image", true},
        {"org.freedesktop.mime.image.x-win-bitmap", "public.camera-raw-image", false},
        // SVG is an image type to the MIME database; the image reader still refuses it.
        {"public.svg-image", "public.image", true},
        {"public.plain-text", "public.image", false},
        {"com.adobe.pdf", "public.image", false},
        {"public.data", "public.image", false},
        {"public.folder", "public.data", false},
        {"", "public.image", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.identifier) + " -> " + c.other);
        EXPECT_EQ(typeIdentifierConformsTo(QLatin1String(c.identifier), QLatin1String(c.other)),
                  c.conforms);
    }
}

} // namespace
} // namespace folivo
