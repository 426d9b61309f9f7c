#pragma once

#include "options/OptionKeys.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <ostream>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace folivo::test {

// Root of the private folder this test process runs in (config, cache, temp).
QString privateRoot();

// A file of the corpus of real third-party files kept in tests/data (images/, pdfs/; each
// file's origin, licence and password in its PROVENANCE.md).
QString corpusPath(const QString& relative);

// Path of a program built by this project (folivo, folivo-cli).
QString builtProgram(const QString& name);

// Writes bytes to a file, creating parent folders; fails the test on error.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A control-state record with the given options set; fails the test on a key
// that is not an option.
ControlStateRecord stateWith(const QVariantMap& values);

} // namespace folivo::test
