#pragma once

#include <QVariantMap>

namespace folivo {

// One entry of the source list, a string-keyed record as it crosses from the
// list to the export driver and the engine.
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
} // namespace item

// Input kind codes ("FileType").
enum InputKind : int {
    InputKindNone = 0,  // not convertible
    InputKindImage = 1, // converted by the engine
    InputKindPDF = 3,   // PDF or Illustrator, passed unchanged to finishing
};

} // namespace folivo
