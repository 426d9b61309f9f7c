#pragma once

#include "options/OptionKeys.h"
#include "shell/ProgressStatus.h"
#include "shell/SourceItem.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace folivo {

enum class ExportMode {
    Merged,   // every item, in order, into one file
    Separate, // one finished file per item into a folder
};

// What became of one source item.
struct ExportItemResult {
    QUrl written;    // the finished file; empty when the item gave none
    QString failure; // why it gave none, naming the source; empty when it was not tried
    // True once the item produced a PDF for finishing: in merged mode its pages are in the
    // merged file exactly when that file was written.
    bool produced = false;
};

struct ExportOutcome {
    QList<ExportItemResult> items; // in the order of the sources; untried items stay empty
    bool cancelled = false;
    // Merged mode: whether the destination was replaced, and otherwise why not (empty
    // when no item produced anything and the merge was not attempted).
    bool mergedWritten = false;
    QString mergeFailure;
    int writtenCount() const;
};

// Exports sourceItems in order: each image through the engine into an intermediate PDF
// in a scratch location on the destination's file system, each PDF used as it is (with
// its "Password" and "Angle"). Merged mode merges the intermediates into destination
// (a file) after the loop; nothing is written and destination is untouched when no
// item produced a PDF or the export was cancelled. Separate mode finishes each item
// into a new file in destination (a folder that exists), named after its source and
// never replacing an existing file. The finishing options come from controls. A cancel
// is honoured between items. Intermediate files never outlive the call.
ExportOutcome runExport(const QList<SourceItem>& sourceItems, ExportMode mode,
                        const QUrl& destination, const ControlStateRecord& controls,
                        bool mergeBookmarks, bool groupBookmarks, ProgressCallbackInfo* progress);

} // namespace folivo
