#include "cli/CliApplication.h"

#include "BuildInfo.h"
#include "platform/Localization.h"
#include "platform/ResourceLimits.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace folivo::cli {

QString helpText()
{
    return QStringLiteral("Usage: folivo-cli [OPTION]... SOURCE...\n"
                          "Turn images and PDF files into finished PDF documents.\n"
                          "\n"
                          "  -h, --help       show this help and exit\n"
                          "      --version    show the version and exit\n"
                          "\n"
                          "Exit status: 0 all written, 1 some sources failed or were skipped,\n"
                          "2 nothing written, 64 usage or option error, 130 interrupted.\n");
}

QString versionText()
{
    return QStringLiteral("folivo-cli %1 (build %2)\n")
        .arg(QStringLiteral(FOLIVO_SHORT_VERSION), QStringLiteral(FOLIVO_BUILD_NUMBER));
}

bool parseArguments(const QStringList& arguments, CliRequest& request, QString& error)
{
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded &&
                   (argument == QLatin1String("-h") || argument == QLatin1String("--help"))) {
            request.showHelp = true;
        } else if (!optionsEnded && argument == QLatin1String("--version")) {
            request.showVersion = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) &&
                   argument != QLatin1String("-")) {
            error = QStringLiteral("unknown option '%1'").arg(argument);
            return false;
        } else {
            request.sources.append(argument);
        }
    }
    return true;
}

int runCli(int argc, char** argv)
{
    raiseOpenFileLimit();
    QCoreApplication app(argc, argv);
    configureApplicationIdentity();
    installTranslations();

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    CliRequest request;
    QString error;
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!parseArguments(arguments, request, error)) {
        err << "folivo-cli: " << error << "\nTry 'folivo-cli --help' for more information.\n";
        return ExitUsage;
    }
    if (request.showHelp) {
        out << helpText();
        return ExitAllWritten;
    }
    if (request.showVersion) {
        out << versionText();
        return ExitAllWritten;
    }
    err << "folivo-cli: no output chosen: this build can only show --help and --version\n";
    return ExitUsage;
}

} // namespace folivo::cli
