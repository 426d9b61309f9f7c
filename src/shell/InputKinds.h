#pragma once

#include "base/Result.h"
#include "base/SourceItem.h"
#include "shell/UserInteraction.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

namespace folivo {

// A key (a lower-case extension or a MIME type) and the kind name it gives.
using KindTable = std::vector<std::pair<QString, QString>>;

// PDF and Adobe Illustrator documents by extension or MIME type (code 3).
const KindTable& pdfKindTable();
// Images by lower-case extension (code 1), in their fixed order.
const KindTable& imageExtensionTable();
// Images by MIME type (code 1), in their fixed order.
const KindTable& imageTypeTable();

// Kind name for a lower-case extension from the image extension table.
std::optional<QString> imageKindForExtension(const QString& extension);

// Kind name for a MIME type (an alias counts as its type) from the image type table: the exact
// key, else the most specific key the type inherits from (a raw format missing from the table
// gives "Camera raw image"), the earlier key when two are equally specific; "Image" for any
// other image type.
std::optional<QString> imageKindForMimeType(const QString& mimeName);

// What a file Folivo can convert is.
struct InputKind {
    InputKindCode code = InputKindNotConvertible; // InputKindImage or InputKindPDF
    QString name;                                 // as the source list shows it
};

// Why classification refuses a file: nothing there, an empty file, or neither image nor PDF.
RefusalReason unclassifiedReason(const QUrl& fileURL);

// Classifies a file before it enters the source list. Tried in order: an empty or unreadable
// file is refused; the PDF table by extension, then by the MIME type its name gives; the
// image tables by extension, then by MIME type; finally an attempt to decode the file as an
// image, which gives the kind name "Image". A refusal is Unreadable when there is no regular
// file with content at the URL, Unsupported otherwise, with the list's refusal message.
Expected<InputKind> classifyInputFile(const QUrl& fileURL);

} // namespace folivo
