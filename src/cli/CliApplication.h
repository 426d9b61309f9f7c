#pragma once

#include <QStringList>

namespace folivo::cli {

// Exit codes of folivo-cli.
enum ExitCode : int {
    ExitAllWritten = 0,
    ExitSomeFailed = 1,
    ExitNothingWritten = 2,
    ExitUsage = 64,
    ExitInterrupted = 130,
};

// What one command line asks for, before anything is read.
struct CliRequest {
    bool showHelp = false;
    bool showVersion = false;
    QStringList sources;
};

// Parses the arguments (without the program name). On a usage error returns
// false and puts the message, without program name or line end, into error.
bool parseArguments(const QStringList& arguments, CliRequest& request, QString& error);

QString helpText();
QString versionText();

// The whole program: sets up the process, parses, runs, and returns the exit code.
int runCli(int argc, char** argv);

} // namespace folivo::cli
