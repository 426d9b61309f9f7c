#pragma once

#include "cli/CliOptions.h"

#include <QTextStream>

namespace folivo::cli {

// folivo-cli -o OUT.pdf [options] SOURCE...: converts the image sources, in order, into
// OUT.pdf with the job's options. Sources that cannot be converted (missing files,
// folders, PDF documents, files that are no image) are named on err and skipped.
// OUT.pdf is replaced only once the new file is complete.
//
// Returns 0 when every source gave pages and the PDF was written, 1 when it was written
// without some sources, 2 when nothing was written, 64 when the command line names no
// output or no source, or an output that is one of the sources, and 130 when
// interrupted (SIGINT or SIGTERM; the source being converted is finished first).
int runConvert(const CliJob& job, QTextStream& err);

} // namespace folivo::cli
