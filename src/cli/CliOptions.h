#pragma once

#include "base/Result.h"
#include "options/OptionKeys.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace folivo::cli {

// One file or folder named on the command line, with the turn of the last --rotate before it.
struct CliSource {
    QString path;
    int angle = 0;
};

// Everything one command line asks for, filled before any file is read. Options that the
// window keeps in its panels go into the control-state record through the options table, so
// the command line and the window set one set of options with the same rules.
struct CliJob {
    bool showHelp = false;
    bool showVersion = false;
    bool identify = false;
    bool json = false;

    QList<CliSource> sources;
    int currentAngle = 0;   // applied to the sources that follow
    bool recursive = false; // folders given as sources give their subfolders' files too

    QString output;      // -o: the one PDF every source goes into
    QString dest;        // -d: the folder that gets one PDF per source
    bool beside = false; // --beside: each PDF into its source's folder

    bool quiet = false;   // -q: no progress bar
    bool verbose = false; // -v: name every file written
    enum class Progress { Auto, Bar, None } progress = Progress::Auto;
    int jobs = 0; // -j: images converted at once; 0: one per core
    // --settings: the controls, the paper and the merge's bookmark choices start from what
    // the window saved, read as the window restores it; the flags then change them.
    bool useSettings = false;

    // --completion: the shell whose completion script is printed instead of any work.
    QString completionShell;

    bool mergeBookmarks = false;
    bool groupBookmarks = false;

    // --no-accessibility was given: the PDF library cannot withdraw that permission.
    bool accessibilityWithdrawn = false;

    // Passwords to try, after the empty one, on each locked source PDF.
    QStringList sourcePasswords;

    ControlStateRecord controls;
};

// Where a flag is listed in the help text; Hidden ones are not (nor offered by completion).
enum class FlagGroup { Destination, Sources, Bookmarks, Program, Hidden };

// What a flag's value names, so that shell completion offers the right things.
enum class FlagValue { Free, Words, File, PdfFile, Folder };

// A flag of folivo-cli that is not an option of the panels (a destination, a source rule, a
// program switch). Handlers check and store their value; a bad value is an InvalidInput
// failure, a file the value names that cannot be read an Unreadable one.
struct CliFlag {
    QString longName; // without the leading "--"
    QChar shortName;  // null when the flag has none
    bool takesValue = false;
    QString valueName; // for the help text
    const char* helpKey = nullptr;
    FlagGroup group = FlagGroup::Program;
    std::function<Result(CliJob& job, const QString& value)> apply;
    FlagValue value = FlagValue::Free;
    QStringList words; // the values a Words flag takes, case ignored

    QString description() const { return qtTrId(helpKey); }
};

// The flags of folivo-cli's own, in the order the help text lists them; the options table
// gives the others.
const QList<CliFlag>& cliFlags();

// Parses the arguments (without the program name). "--name=value" and "--name value" both
// work; "--" ends the options. A usage error is a failure whose message has neither program
// name nor line end. A line that parses has every value checked, the page setup in the
// controls and the export option check passed: a usage error is found before any file is read.
Result parseCommandLine(const QStringList& arguments, CliJob& job);

} // namespace folivo::cli
