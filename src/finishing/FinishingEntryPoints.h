#pragma once

#include "base/ProgressStatus.h"
#include "base/Result.h"
#include "finishing/FinishingRecords.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <optional>

namespace folivo {

// Merges the PDFs of outputItems, in order, into destination: pages turned by each item's
// angle, the extra options' view and metadata, and encryption as the security options ask
// (none: the output is unencrypted). Items without a file are skipped; when none is left
// nothing is written. The two bookmark flags count only for two or more items. Reports
// status 6 and 7 for one item, 8 and 9 otherwise. The destination is replaced only by a
// complete output; after any failure it is as it was, the result says why, naming the
// source that failed, and no temporary file is left. A cancel the progress callback answers
// stops the job between pages and while writing, also leaving the destination as it was.
// destinationReplaced is called after a successful replacement.
Result MergeOutputPDFFiles(const QList<OutputItem>& outputItems, const QUrl& destination,
                           const ExtraConversionOptions& extraOptions,
                           const std::optional<SecurityOptions>& securityOptions,
                           bool mergeBookmarks, bool groupBookmarks, ProgressCallbackInfo* progress,
                           const std::function<void(const QUrl&)>& destinationReplaced = {});

// Finishes the PDF of one output item into its destinationFileURL, as the merge does for a
// single file. An encrypted PDF that replaces itself keeps its encryption when none is asked
// for. Reports status 6 and 7, also when it fails.
Result ApplyOptionsToOutputPDFFile(const OutputItem& outputItem,
                                   const ExtraConversionOptions& extraOptions,
                                   const std::optional<SecurityOptions>& securityOptions,
                                   ProgressCallbackInfo* progress);

} // namespace folivo
