#pragma once

#include <QStringList>
#include <QTextStream>

namespace folivo::cli {

// folivo-cli --identify [--json] FILE...: what Folivo makes of each file: its kind name and
// code, and for an image every representation (page, frame or size) with its pixel size,
// point size and resolution, each decoded once to prove it can become a page. A file Folivo
// cannot convert gets one line saying why. With json, standard output holds exactly one
// JSON array with an object per file.
//
// Returns 0 when every file can be converted, 1 when some cannot, 2 when none can, and 64
// when no file is given. Problems go to err only when they are not part of the report.
int runIdentify(const QStringList& files, bool json, QTextStream& out, QTextStream& err);

} // namespace folivo::cli
