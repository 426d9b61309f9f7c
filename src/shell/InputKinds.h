#pragma once

#include "base/SourceItem.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

namespace folivo {

// A key (a lower-case extension or a type identifier) and the kind name it gives.
using KindTable = std::vector<std::pair<QString, QString>>;

// PDF and Adobe Illustrator documents by extension or type identifier (code 3).
const KindTable& pdfKindTable();
// Images by lower-case extension (code 1), in their fixed order.
const KindTable& imageExtensionTable();
// Images by type identifier (code 1), in their fixed order.
const KindTable& imageTypeTable();

// Kind name for a lower-case extension from the image extension table.
std::optional<QString> imageKindForExtension(const QString& extension);

// Kind name for a type identifier from the image type table: the exact key, else the most
// specific key the identifier conforms to (a raw format missing from the table gives
// "Camera raw image", not "Image"), the earlier key when two are equally specific.
std::optional<QString> imageKindForTypeIdentifier(const QString& identifier);

// Classifies a file before it enters the source list: the kind name, with kindCode set to
// 1 (image) or 3 (PDF, Adobe Illustrator); none with kindCode 0 when Folivo cannot convert
// it. Tried in order: an empty or unreadable file is refused; the PDF table by extension,
// then by exact type identifier; the image tables by extension, then by type identifier;
// finally an attempt to decode the file as an image, which gives the kind name "Image".
std::optional<QString> CanConvertFile(const QUrl& fileURL, int& kindCode);

} // namespace folivo
