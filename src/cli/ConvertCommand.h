#pragma once

#include "cli/CliOptions.h"

#include <QTextStream>

#include <functional>

namespace folivo::cli {

// folivo-cli -o OUT.pdf | -d DIR | --beside [options] SOURCE...: finishes the image and PDF
// sources, in order, into OUT.pdf, or one PDF per source into DIR (made when missing) or
// beside each source. Folders give
// their files as the window's source list takes them (subfolders with -r). Files that
// cannot be used (missing, of another kind, locked PDFs that neither a --password-file line
// nor the user at a terminal opens) are named on err and skipped. OUT.pdf is replaced only
// once the new file is complete.
//
// Returns 0 when every source was written, 1 when some failed or were skipped, 2 when
// nothing was written, 64 for a usage error found before any source is read, and 130
// when interrupted (SIGINT or SIGTERM; the source being converted is finished first) or
// when the user cancels at a password question (nothing is written then).
//
// With --json, out gets one JSON document of the outputs, failures, skipped sources and the
// outcome, whatever the end.
struct ConvertHooks {
    std::function<void(int status)> statusSeen; // every progress status, as it is shown
};
int runConvert(const CliJob& job, QTextStream& out, QTextStream& err,
               const ConvertHooks& hooks = {});

} // namespace folivo::cli
