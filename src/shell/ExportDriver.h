#pragma once

#include "base/ProgressStatus.h"
#include "base/SourceItem.h"
#include "finishing/FinishingRecords.h"
#include "options/OptionKeys.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <sys/stat.h>

#include <optional>

namespace folivo {

class SourceListModel;

// Bits of an export's outcome.
enum ExportOutcomeBit : int {
    ExportSomethingWritten = 1, // at least one output file was written
    ExportSomethingFailed = 2,  // at least one source or step failed
    ExportMerged = 4,           // merged mode
    ExportMergeFailed = 8,      // the merge step itself failed
};

// What one export is asked to do. The destination options (maintain the folder tree,
// overwrite, keep the extension, preserve the dates), PDF/A and security come from the
// controls, as the panels hold them.
struct ExportRequest {
    QList<SourceItem> sourceURLs;
    bool merged = false;
    // Merged: the output file. Separate: the folder that gets one PDF per source, or empty
    // to write each PDF beside its source.
    QUrl destinationURL;
    ControlStateRecord controls;
    bool mergeBookmarks = false; // merged mode only
    bool groupBookmarks = false;
    // Files no output may replace besides the sources: those the add job met but left out
    // (a locked PDF nobody unlocked, a damaged one). They were meant as sources too.
    QList<QUrl> untouchable;
    // Images converted at once; 0: one per core.
    int jobs = 0;
};

// What became of one source item.
struct ExportItemResult {
    QUrl written;    // the finished file; empty when the item gave none
    QString failure; // why it gave none, naming the source; empty when it was not tried
    // True once the item produced a PDF for finishing: in merged mode its pages are in the
    // merged file exactly when that file was written.
    bool produced = false;
    // What the user should know about this source's output although it was written (an
    // input whose restrictions the output does not keep), each naming the source.
    QStringList warnings;
    // The output shows less than the source held: pages were made from damaged image data.
    // The source is in the failure log although its pages were written.
    bool damaged = false;
};

struct ExportResult {
    int outcome = 0; // ExportOutcomeBit values
    bool cancelled = false;
    bool permissionRefused = false; // nothing was tried
    QList<ExportItemResult> items;  // in the order of the sources; untried items stay empty
    // The file names of the sources the engine could not convert or converted from damaged
    // data, each followed by "\n".
    QString failureLog;
    QString mergeFailure; // why the merge step failed
    int writtenCount() const;
};

// Where an export reaches the one who started it. Every call comes from the export's
// thread; the window marshals to its main thread and waits.
class ExportHost : public ProgressCallbackInfo {
public:
    // numOfFilesForConversion and currentFileName changed; called before the status that
    // shows them (the count before status 1, the name before each status 2).
    virtual void exportCountersChanged([[maybe_unused]] int numOfFilesForConversion,
                                       [[maybe_unused]] const QString& currentFileName)
    {}
    // The destination refused the write probe; nothing will be converted.
    virtual void permissionRefused([[maybe_unused]] const QString& title,
                                   [[maybe_unused]] const QString& message)
    {}
    // Called once, before the merge, when some source could not be converted.
    virtual void failureLogReady([[maybe_unused]] const QString& log) {}
    // A separate output is in place. When it replaced a PDF that the list shows, the
    // window refreshes that item (resetPDFFileDataForDestURL).
    virtual void outputWritten([[maybe_unused]] const QUrl& output,
                               [[maybe_unused]] const SourceItem& source,
                               [[maybe_unused]] const std::optional<SecurityOptions>& security)
    {}
};

// Runs one export: each image through the engine into an intermediate PDF in a scratch
// folder on the destination's file system, each PDF used as it is. Merged mode merges them
// in order into the destination file; separate mode finishes each into its own file. A
// cancel is honoured between items and inside the engine: the merge is skipped and
// finished outputs stay. No intermediate file outlives the call; no existing file is
// damaged by a failure.
ExportResult ExportToPDF(const ExportRequest& request, ExportHost* host);

// True when the export may write to destination (a folder, or in merged mode the output
// file); an empty destination (beside the sources) always may.
bool IsDestinationHasPermission(const QUrl& destinationURL, bool merged);

// The texts of the alert that reports a refused permission probe.
QString permissionRefusedTitle();
QString permissionRefusedMessage();

// The folder for the output of sourceURL: with maintainTree and a source that came from
// the added folder fromParent, destination plus the source's folders below fromParent
// (made when missing); otherwise destination itself.
QUrl GetDestinationFolderURL(const QUrl& sourceURL, const QUrl& destination, const QUrl& fromParent,
                             bool maintainTree);

// The dates of a source to give its output. Linux keeps a birth time on some file
// systems but cannot set one, so the creation-date box copies the access time and the
// modification-date box adds the modification time.
struct FileDates {
    std::optional<timespec> access;
    std::optional<timespec> modification; // none: leave the output's own
};
std::optional<FileDates> GetFileAttributes(const SourceItem& source, bool preserveCreationDate,
                                           bool preserveModificationDate);
bool applyFileDates(const QString& path, const FileDates& dates);

// Refreshes every PDF item of model whose file is output (the export replaced it): its
// page count, angle 0 (the turn is in the file now) and the password that opens it.
// Returns the rows changed.
QList<int> resetPDFFileDataForDestURL(SourceListModel& model, const QUrl& output,
                                      const SourceItem& source,
                                      const std::optional<SecurityOptions>& security);

// True when every item of sourceURLs has a file name extension. Beside the sources, a
// file without one would be replaced by its own PDF, so such an export must not start.
bool isSelectedFilesHasExtension(const QList<SourceItem>& sourceURLs);

// The alert that ends an export.
struct FinalAlert {
    bool shown = false; // false after a cancel, or a full success with the success alert off
    QString title;
    QString message;
    QString alternateButton;     // empty: none
    bool showFailureLog = false; // the log goes under the message
};
FinalAlert AlertOnSuccessConversion(int outcome, const ExportRequest& request,
                                    const ExportResult& result);

} // namespace folivo
