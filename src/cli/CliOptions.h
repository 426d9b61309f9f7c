#pragma once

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

// Everything one command line asks for, filled before any file is read. Options
// that the window keeps in its panels go into the control-state record, so the
// command line and the window gather one set of options the same way.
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
    // --settings: the controls start from what the window saved (the page setup is not
    // among it: the flags or their defaults give it).
    bool useSettings = false;
    bool treeOrExtensionGiven = false; // --keep-tree or --keep-extension, which need -d

    bool mergeBookmarks = false;
    bool groupBookmarks = false;

    // Security as typed: the files are read, and the levels checked, once the whole line
    // is known.
    QString openPasswordFile;
    QString permissionsPasswordFile;
    bool permissionFlagGiven = false;
    bool accessibilityWithdrawn = false;

    // Passwords to try, after the empty one, on each locked source PDF.
    QStringList sourcePasswords;

    // The page setup as typed. The unit applies to --paper WxH and --margins wherever the
    // flags stand, so these are read into the controls once the whole line is known.
    QString unit = QStringLiteral("mm");
    QString paper = QStringLiteral("A4");
    QString margins; // empty: those of the named paper, A4's for a typed size

    ControlStateRecord controls;
};

// A flag of the command line. Handlers check and store their value; on a bad
// value they return false and put the message into error.
struct CliFlag {
    QString longName; // without the leading "--"
    QChar shortName;  // null when the flag has none
    bool takesValue = false;
    QString valueName;   // for the help text
    QString description; // for the help text
    std::function<bool(CliJob& job, const QString& value, QString& error)> apply;
};

// The flags folivo-cli understands, in the order the help text lists them.
const QList<CliFlag>& cliFlags();

// Parses the arguments (without the program name). "--name=value" and
// "--name value" both work; "--" ends the options. On a usage error returns
// false with the message, without program name or line end, in error. A line that
// parses has every value checked and the page setup in the controls: a usage error
// is found before any file is read.
bool parseCommandLine(const QStringList& arguments, CliJob& job, QString& error);

// Reads the password files and puts the security settings into the controls; false
// with a message when they cannot be used together or cannot be read. parseCommandLine
// calls it.
bool applySecurity(CliJob& job, QString& error);

// The controls the window saved (the preference file), for --settings.
ControlStateRecord savedControls();

// Puts the page setup of the job (unit, paper, margins, orientation) into its controls
// as the Page Setup panel would hold it; false with a message when the paper or the
// margins are unusable. parseCommandLine calls it.
bool applyPageSetup(CliJob& job, QString& error);

} // namespace folivo::cli
