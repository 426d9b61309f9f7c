#include "cli/CliApplication.h"

#include "BuildInfo.h"
#include "cli/CliOptions.h"
#include "cli/ConvertCommand.h"
#include "cli/Identify.h"
#include "options/PageSetup.h"
#include "shell/ProcessStart.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace folivo::cli {

namespace {

// Text broken at spaces into lines of at most width columns, the lines after the first
// indented to column indent.
QString wrapped(const QString& text, int indent, int width)
{
    QString out;
    int column = indent;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (column > indent && column + 1 + word.size() > width) {
            out += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (column > indent) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += int(word.size());
    }
    return out;
}

} // namespace

QString helpText()
{
    QString text =
        QStringLiteral("Usage: folivo-cli -o FILE.pdf | -d DIR | --beside [OPTION]... SOURCE...\n"
                       "       folivo-cli --identify [--json] FILE...\n"
                       "Turn images and PDF files into finished PDF documents.\n\n");
    for (const CliFlag& f : cliFlags()) {
        QString names = f.shortName.isNull() ? QStringLiteral("    ")
                                             : QStringLiteral("-%1, ").arg(f.shortName);
        names += QStringLiteral("--") + f.longName;
        if (f.takesValue)
            names += QLatin1Char(' ') + f.valueName;
        text += QStringLiteral("  %1  ").arg(names, -26) + wrapped(f.description, 30, 79) +
                QLatin1Char('\n');
    }
    text += QStringLiteral("\nPaper names for --paper (width x height in millimetres; the case, "
                           "spaces and hyphens\ndo not matter):\n");
    for (const BuiltInPageSize& size : builtInPageSizes()) {
        text += QStringLiteral("  %1  %2 x %3  %4\n")
                    .arg(QString::fromLatin1(size.name), -13)
                    .arg(size.width, 3)
                    .arg(size.height, 3)
                    .arg(QString::fromLatin1(size.detail));
    }
    text += QStringLiteral("\nExit status: 0 all written, 1 some sources failed or were skipped,\n"
                           "2 nothing written, 64 usage or option error, 130 interrupted.\n");
    return text;
}

QString versionText()
{
    return QStringLiteral("folivo-cli %1 (build %2)\n")
        .arg(QStringLiteral(FOLIVO_SHORT_VERSION), QStringLiteral(FOLIVO_BUILD_NUMBER));
}

int runCli(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList problems = initialiseProcess();

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    CliJob job;
    QString error;
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!parseCommandLine(arguments, job, error)) {
        err << "folivo-cli: " << error << "\nTry 'folivo-cli --help' for more information.\n";
        if (job.json || arguments.contains(QStringLiteral("--json")))
            out << QJsonDocument(QJsonObject{{"exitCode", int(ExitUsage)}, {"error", error}})
                       .toJson(QJsonDocument::Indented);
        return ExitUsage;
    }
    if (job.showHelp) {
        out << helpText();
        return ExitAllWritten;
    }
    if (job.showVersion) {
        out << versionText();
        return ExitAllWritten;
    }
    for (const QString& problem : problems)
        err << "folivo-cli: warning: " << problem << "\n";
    if (job.identify) {
        QStringList files;
        for (const CliSource& source : job.sources)
            files.append(source.path);
        return runIdentify(files, job.json, out, err);
    }
    return runConvert(job, out, err);
}

} // namespace folivo::cli
