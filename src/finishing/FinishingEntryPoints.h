#pragma once

#include "shell/ProgressStatus.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace folivo {

// The record the export driver hands the finishing job for each output.
using OutputItem = QVariantMap;

namespace outputitem {
inline constexpr char FilePath[] = "FilePath";                     // QUrl of a PDF
inline constexpr char DestinationFileURL[] = "DestinationFileURL"; // QUrl, the final file
inline constexpr char Angle[] = "Angle";                           // int, degrees
inline constexpr char Password[] = "Password";                     // QString
inline constexpr char FileType[] = "FileType";                     // int, input kind code
} // namespace outputitem

// Merges the PDFs of outputItems, in order, into destination: pages turned by
// each item's angle, the options dictionary's metadata, and encryption as the
// security dictionary asks (none: the output is unencrypted). Items without a
// file are skipped; when none is left nothing is written. The two bookmark flags
// count only for two or more items. Reports status 6 and 7 for one item, 8 and 9
// otherwise. The destination is replaced only by a complete output; after any
// failure it is as it was, error (when given) says why, naming the source that
// failed, and no temporary file is left. destinationReplaced is called after a
// successful replacement.
bool MergeOutputPDFFiles(const QList<OutputItem>& outputItems, const QUrl& destination,
                         const QVariantMap& extraOptions,
                         const std::optional<QVariantMap>& securityOptions, bool mergeBookmarks,
                         bool groupBookmarks, ProgressCallbackInfo* progress,
                         QString* error = nullptr,
                         const std::function<void(const QUrl&)>& destinationReplaced = {});

// Finishes the PDF of one output item into its DestinationFileURL, as the merge
// does for a single file. Reports status 6 and 7, also when it fails.
bool ApplyOptionsToOutputPDFFile(const OutputItem& outputItem, const QVariantMap& extraOptions,
                                 const std::optional<QVariantMap>& securityOptions,
                                 ProgressCallbackInfo* progress, QString* error = nullptr);

// The page count of the PDF at path, opened with password when it needs one; 0
// when it cannot be opened.
int countPDFPages(const QString& path, const QString& password);

} // namespace folivo
