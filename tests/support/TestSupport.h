#pragma once

#include "options/OptionKeys.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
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
// Every file and folder below folder, hidden ones included, as sorted relative paths.
QStringList everythingUnder(const QString& folder);

QString corpusPath(const QString& relative);

// Path of a program built by this project (folivo, folivo-cli).
QString builtProgram(const QString& name);

// Writes bytes to a file, creating parent folders; fails the test on error.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A settings key or source-item field of OptionKeys.h as the records spell it.
inline QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// A folder of the test's own under the private root (name may hold subfolders), made when
// missing; what earlier tests of the same process left there stays.
QString workFolder(const QString& name);
// The same folder emptied first, for a test that must start from nothing.
QString freshFolder(const QString& name);

// What a program a test started did. exitCode is -1 when it crashed or did not end within
// two minutes (it is then killed).
struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
    // Standard output read as one JSON object (folivo-cli --json).
    QJsonObject json() const;
};

// Runs program with arguments to its end, in workingFolder when given, with environment
// added to the test's own.
ProcessRun runTool(const QString& program, const QStringList& arguments,
                   const QString& workingFolder = {},
                   const QMap<QString, QString>& environment = {});

// Runs the folivo-cli this build made.
ProcessRun runCli(const QStringList& arguments, const QString& workingFolder = {},
                  const QMap<QString, QString>& environment = {});

// A control-state record with the given options set; fails the test on a key
// that is not an option.
ControlStateRecord stateWith(const QVariantMap& values);

// Makes root obey permission bits while it lives, as every other user does: the calling thread
// (and the threads it starts meanwhile) runs without the capabilities that override file modes.
// Does nothing for other users, whom the bits bind anyway.
class PermissionBitsBindRoot {
public:
    PermissionBitsBindRoot();
    ~PermissionBitsBindRoot();
    PermissionBitsBindRoot(const PermissionBitsBindRoot&) = delete;
    PermissionBitsBindRoot& operator=(const PermissionBitsBindRoot&) = delete;

private:
    bool m_dropped = false;
};

} // namespace folivo::test
