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

// Skips the running test, with one message naming FOLIVO_CORPUS_DIR, when the third-party
// corpus is absent.
#define FOLIVO_REQUIRE_CORPUS()                                                                    \
    do {                                                                                           \
        if (!::folivo::test::corpusAvailable())                                                    \
            GTEST_SKIP() << ::folivo::test::corpusMissingMessage().toStdString();                  \
    } while (false)

namespace folivo::test {

// Root of the private folder this test process runs in (config, cache, temp).
QString privateRoot();

// A file of the corpus of real third-party files: the folder FOLIVO_CORPUS_DIR names, or
// ../shared/corpus beside the source tree. A clone alone has no corpus; tests that need it
// start with FOLIVO_REQUIRE_CORPUS() and are skipped then.
QString corpusPath(const QString& relative);
bool corpusAvailable();
QString corpusMissingMessage();

// Path of a program built by this project (folivo, folivo-cli).
QString builtProgram(const QString& name);

// Writes bytes to a file, creating parent folders; fails the test on error.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A control-state record with the given options set; fails the test on a key
// that is not an option.
ControlStateRecord stateWith(const QVariantMap& values);

} // namespace folivo::test
