#pragma once

#include <QString>

namespace folivo::cli {

// Exit codes of folivo-cli.
enum ExitCode : int {
    ExitAllWritten = 0,
    ExitSomeFailed = 1,
    ExitNothingWritten = 2,
    ExitUsage = 64,
    ExitInterrupted = 130,
};

QString helpText();
QString versionText();

// The whole program: sets up the process, parses, runs, and returns the exit code.
int runCli(int argc, char** argv);

} // namespace folivo::cli
