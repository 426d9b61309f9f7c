#pragma once

#include "cli/CliOptions.h"

#include <QTextStream>

namespace folivo::cli {

// folivo-cli -o OUT.pdf | -d DIR [options] SOURCE...: finishes the image and PDF sources,
// in order, into OUT.pdf, or one PDF per source into DIR (made when missing). Folders give
// their files as the window's source list takes them (subfolders with -r). Files that
// cannot be used (missing, of another kind, locked PDFs that neither a --password-file line
// nor the user at a terminal opens) are named on err and skipped. OUT.pdf is replaced only
// once the new file is complete.
//
// Returns 0 when every source was written, 1 when some failed or were skipped, 2 when
// nothing was written, 64 for a usage error found before any source is read, and 130
// when interrupted (SIGINT or SIGTERM; the source being converted is finished first) or
// when the user cancels at a password question (nothing is written then).
int runConvert(const CliJob& job, QTextStream& err);

} // namespace folivo::cli
