#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace folivo::cli {

// folivo-cli --identify [--json] FILE...: what an export would do with each file, by the
// checks the add job runs: accepted or refused, and why; its kind; for an image every
// representation (page, frame or size) with its pixel size, point size and resolution, each
// decoded once to prove it can become a page; for a PDF its pages, first page size and
// encryption, opened with the empty password and then with passwords in turn. A file an
// export leaves out gets one line saying why. With json, standard output holds exactly one
// JSON array with an object per file.
//
// Returns 0 when every file is accepted, 1 when some are not, 2 when none is, and 64 when no
// file is given. Problems go to err only when they are not part of the report. When
// stopped() turns true, the files not yet looked at are left out and the report of the
// others ends the run with 130.
int runIdentify(const QStringList& files, const QStringList& passwords, bool json, QTextStream& out,
                QTextStream& err, const std::function<bool()>& stopped = {});

} // namespace folivo::cli
