#pragma once

#include <QVariantMap>

namespace folivo {

// Input kind codes, the "FileType" of a source item.
enum InputKindCode : int {
    InputKindNotConvertible = 0,
    InputKindImage = 1,
    // Plain text, rich text, source code: reserved; no source of Folivo carries it.
    InputKindText = 2,
    InputKindPDF = 3,
    // HTML, XHTML, web archive, SVG: reserved; no source of Folivo carries it.
    InputKindWeb = 4,
};

// One entry of the source list, a string-keyed record as it crosses from the
// list to the export driver and the engine. Its "FileType" holds an
// InputKindCode.
using SourceItem = QVariantMap;

namespace item {
inline constexpr char FilePath[] = "FilePath";    // QUrl of the source file
inline constexpr char Kind[] = "Kind";            // QString, display name of the kind
inline constexpr char FileType[] = "FileType";    // int, input kind code
inline constexpr char Angle[] = "Angle";          // int, extra clockwise turn in degrees
inline constexpr char Icon[] = "Icon";            // QImage, at most 42 x 42
inline constexpr char Width[] = "Width";          // double, points
inline constexpr char Height[] = "Height";        // double, points
inline constexpr char PageCount[] = "Page Count"; // int, PDFs
inline constexpr char Password[] = "Password";    // QString, PDFs
inline constexpr char ParentFolderName[] = "ParentFolderName"; // QUrl of the added folder
// QStringList, the desktop theme's names for the file's icon, best first; set when no
// "Icon" could be made. The core has no icon theme, so the window resolves them.
inline constexpr char IconNames[] = "IconNames";
// QList<qint64> {access seconds, nanoseconds, modification seconds, nanoseconds}: the file's
// times when the add job first met it, before anything read it (reading moves the access
// time).
inline constexpr char Times[] = "Times";
// std::shared_ptr<DocumentHandOff>, PDFs of a command-line merge: the document the add job
// opened, for the export that follows to take and read instead of parsing the file again. The
// window never keeps one: its list outlives any export, and a kept document would hold the file
// open all along.
inline constexpr char OpenedDocument[] = "OpenedDocument";
} // namespace item

} // namespace folivo
