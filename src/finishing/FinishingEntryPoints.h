#pragma once

#include "base/ProgressStatus.h"
#include "base/Result.h"
#include "finishing/FinishingRecords.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <optional>

namespace folivo {

// Told for an output item once its output is in place: something the finished file lost
// or changed that its user should know, naming the item's file. item indexes the items of
// the call (0 for a single file).
using FinishingWarning = std::function<void(qsizetype item, const QString& text)>;

// Merges the PDFs of outputItems, in order, into destination: pages turned by each item's
// angle, the extra options' view and metadata, and encryption as the security options ask
// (none: the output is unencrypted). Items without a file are skipped; when none is left
// nothing is written. The two bookmark flags count only for two or more items. Reports
// status 6 and 7 for one item, 8 and 9 otherwise. The destination is replaced only by a
// complete output that reads back whole; after any failure it is as it was, the result says why,
// naming the source that failed, and no temporary file is left. A cancel the progress callback
// answers stops the job between pages and while writing, also leaving the destination as it was.
// destinationReplaced is called after a successful replacement. warn is told of each item
// whose restrictions (printing, changes, copying) the output does not keep. A cancel is a
// Cancelled failure; neither entry point lets an exception out.
Result MergeOutputPDFFiles(QList<OutputItem> outputItems, const QUrl& destination,
                           const ExtraConversionOptions& extraOptions,
                           const std::optional<SecurityOptions>& securityOptions,
                           bool mergeBookmarks, bool groupBookmarks, ProgressCallbackInfo* progress,
                           const std::function<void(const QUrl&)>& destinationReplaced = {},
                           const FinishingWarning& warn = {});

// Finishes the PDF of one output item into its destinationFileURL, as the merge does for a
// single file. An encrypted PDF that replaces itself keeps its encryption when none is asked
// for, and so its restrictions; otherwise warn is told when the output does not keep the
// item's restrictions. Reports status 6 and 7, also when it fails.
// Without nextFreeName a file at the destination is replaced (once the new file has been read
// back whole, with its password, as a reader would); with it, a file found there when the
// output is put in place is kept and the output takes the name nextFreeName gives for the
// taken one. Answers where the file went.
Expected<QUrl> ApplyOptionsToOutputPDFFile(
    const OutputItem& outputItem, const ExtraConversionOptions& extraOptions,
    const std::optional<SecurityOptions>& securityOptions, ProgressCallbackInfo* progress,
    const FinishingWarning& warn = {}, const std::function<QUrl(const QUrl&)>& nextFreeName = {});

} // namespace folivo
