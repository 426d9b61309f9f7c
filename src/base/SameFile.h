#pragma once

#include <QString>
#include <QStringList>

// Whether an export's output would land on one of its own sources: the command line's
// --output, the window's save panel and the finishing of a PDF in its own place ask alike.

namespace folivo {

// Whether the two paths name one existing file. They are compared as files, not as text: a
// symbolic link to it, another spelling of its path ("./", "..", doubled slashes), a second
// hard link and, on a file system that ignores case, another case all name the same file.
// A path that names nothing is the same file as none.
bool isSameFile(const QString& a, const QString& b);

// The first of sources that names the same file as output; empty when none does.
QString sourceNamedBy(const QString& output, const QStringList& sources);

} // namespace folivo
