#pragma once

#include "base/Result.h"
#include "engine/ImageFacts.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

namespace folivo {

struct AllToPDFConversionOptions;
class PdfOutputDocument;

// What adding an image file to the list learns of it.
struct ImageItemFacts {
    bool opened = false;
    bool tooLarge = false; // when not opened: larger than Folivo decodes
    QSizeF pointSize;
    QVariant thumbnail; // a QImage, when one was asked for and could be made
};

// What the identify command tells of an image file: as the add job and the export read it.
struct ImageIdentity {
    struct Representation {
        std::optional<ImageRepresentation> facts;
        bool decodes = false;
        bool dataEndsEarly = false;
    };
    bool opened = false;
    bool tooLarge = false;
    QString readerName;
    bool webPFallback = false; // decoded into a temporary file first
    std::vector<Representation> representations;
};

// What the user should know of an image file whose pages were made, each naming the file.
struct ImagePageNotes {
    QString warning; // the pages may not show the file as it is
    QString notice;  // they do, but the file has a fault worth telling
};

// The image side of Folivo (libvips with its decoders, LibRaw, the ICNS and WebP readers,
// the page composer, Poppler for thumbnails) behind one table. folivo and the tests link it
// in; folivo-cli loads it as a module the first time a source needs it, so a run on PDFs
// alone never maps the hundred-odd libraries behind it, which cost such a run a fifth of
// its time and half of its memory.
struct ImageSupport {
    // Starts the image runtime once; what went wrong, each a sentence for the user.
    QStringList (*start)();
    // True when the first image of the file decodes from start to end.
    bool (*probe)(const QUrl& fileURL);
    ImageItemFacts (*describe)(const QUrl& fileURL, bool withThumbnail);
    // The first page of a PDF as a list icon (a QImage), or null.
    QVariant (*pdfThumbnail)(const QUrl& fileURL, const QString& password);
    ImageIdentity (*identify)(const QUrl& fileURL);
    // As ImagePageJob::AppendImagePages; may throw what a decoder throws (out of memory).
    Expected<ImagePageNotes> (*appendPages)(const AllToPDFConversionOptions& options,
                                            const QUrl& fileURL, const QVariant& angle,
                                            PdfOutputDocument& document,
                                            std::uint64_t& insertionIndex);
};

// The table, loaded on first use when it is not linked in; a failure, saying why for the
// user, when the module cannot be loaded.
Expected<const ImageSupport*> imageSupport();

} // namespace folivo
