#pragma once

namespace folivo {

// Status codes every stage of an export reports, in the order an export sends them.
enum ProgressStatus : int {
    ProgressStep = 0,          // one generic step
    ProgressExportStarted = 1, // export driver
    ProgressItemStarted = 2,   // export driver, before each item
    ProgressEngineSource = 3,  // engine began one source
    ProgressItemFinished = 4,  // export driver
    ProgressExportFinished = 5,
    ProgressSaving = 6,  // finishing one file, or the engine about to write
    ProgressSaved = 7,   // one file written
    ProgressMerging = 8, // merging several files started
    ProgressMerged = 9,
};

// Receives the statuses of a running job and answers whether it should stop. The
// window's implementation marshals to the main thread; the command line's draws
// a progress bar. Called on the job's thread.
class ProgressCallbackInfo {
public:
    virtual ~ProgressCallbackInfo() = default;
    virtual void reportStatus(int status) = 0;
    virtual bool isConversionCancelled() = 0;
};

} // namespace folivo
