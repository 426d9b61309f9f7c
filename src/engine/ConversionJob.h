#pragma once

#include "base/Result.h"
#include "engine/AllToPDFConversionOptions.h"

#include <QList>
#include <QStringList>

namespace folivo {

// What one engine call did, source by source.
struct ConversionOutcome {
    // Success once the PDF is in place; otherwise why not, naming the file, or Cancelled when
    // the progress callback asked to stop.
    Result result = Result::failure(QString());
    // Pages each source gave, in source order; 0 for a source that gave none or was
    // skipped (an empty entry, a source that is not an image).
    QList<int> pagesPerSource;
    // Why sources gave no page, where the engine can tell, each naming its file.
    QStringList sourceFailures;
    // Sources whose pages were made from damaged data, each naming its file.
    QStringList sourceWarnings;
    // Sources whose pages show all of them although the file has a fault (a JPEG without
    // its end marker), each naming its file.
    QStringList sourceNotices;

    bool written() const { return result.ok(); }
    bool cancelled() const { return result.kind() == FailureKind::Cancelled; }
};

// Converts every image source of the record, in order, into one PDF at the destination:
// progress 3 as each source starts, a cancel check after each, then (when there are
// pages and nobody cancelled) progress 6, the write and progress 7. The PDF is written
// to a scratch file on the destination's file system and moved over the destination
// only once complete; a failure or a cancel leaves an existing destination untouched.
ConversionOutcome runConversionJob(const AllToPDFConversionOptions& options);

// The engine's entry: the result of runConversionJob. A failure at once, without progress,
// when options is null or names no destination.
Result ConvertAllToPDF(const AllToPDFConversionOptions* options);

} // namespace folivo
