/*
 * Runs the command-line program and builds its help and version text. runCli sets up the process
 * first, then parses the arguments into a CliJob. It answers help, version and completion requests
 * before the image runtime starts, and starts that runtime only when a source may need it. Finally
 * it hands the job to identification or conversion. The help text is assembled from the program's
 * own flag table and from the option flag table, grouped by panel, with each flag set in a
 * 30-column layout.
 */
#include "cli/CliApplication.h"

#include "BuildInfo.h"
#include "cli/CliOptions.h"
#include "cli/CliText.h"
#include "cli/Completion.h"
#include "cli/ConvertCommand.h"
#include "cli/Identify.h"
#include "cli/StopPoint.h"
#include "options/OptionFlags.h"
#include "options/PageSetup.h"
#include "options/PageSizePresets.h"
#include "platform/QuitSignals.h"
#include "shell/InputKinds.h"
#include "shell/ProcessStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>

namespace folivo::cli {

namespace {

// Text broken at spaces into lines of at most width columns, the lines after the first
// indented to column indent.
QString wrapped(const QString& text, int indent, int width)
{
    QString out;
    // Counting starts at indent because the caller has already put the first line's text at that
    // column.
    int column = indent;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word is placed first on a line even when it is longer than width, so an overlong word
        // gets a line of its own rather than being split.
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

namespace {

QString flagLine(QChar shortName, const QString& longName, bool takesValue,
                 const QString& valueName, const QString& description)
{
    QString names =
        shortName.isNull() ? QStringLiteral("    ") : QStringLiteral("-%1, ").arg(shortName);
    names += QStringLiteral("--") + longName;
    if (takesValue)
        names += QLatin1Char(' ') + valueName;
    // A name too long for its column gets the description on the next line.
    const QString column = names.size() > 26 ? QStringLiteral("  ") + names + QLatin1Char('\n') +
                                                   QString(30, QLatin1Char(' '))
                                             : QStringLiteral("  %1  ").arg(names, -26);
    return column + wrapped(description, 30, 79) + QLatin1Char('\n');
}

QString ownFlags(FlagGroup group)
{
    QString text;
    for (const CliFlag& f : cliFlags()) {
        if (f.group == group)
            text += flagLine(f.shortName, f.longName, f.takesValue, f.valueName, f.description());
    }
    return text;
}

QString tableFlags(std::initializer_list<OptionPanel> panels)
{
    QString text;
    for (const FlagUse& use : optionFlags()) {
        if (std::find(panels.begin(), panels.end(), use.option->panel) != panels.end())
            text += flagLine({}, use.name().mid(2), use.takesValue(), use.valueName(), use.help());
    }
    return text;
}

} // namespace

QString helpText()
{
    using P = OptionPanel;
    QString text = qtTrId("CliUsage") + QStringLiteral("\n\n");
    // The order of this array is the order of the sections in the help text. The view section
    // lists the option flags of two panels before the program's own bookmark flags.
    const std::pair<const char*, QString> sections[] = {
        {"CliGroupDestination",
         ownFlags(FlagGroup::Destination) + tableFlags({P::DestinationPath})},
        {"CliGroupSources", ownFlags(FlagGroup::Sources)},
        {"CliGroupImages", tableFlags({P::ImageOptions})},
        {"CliGroupPageSetup", tableFlags({P::PageSetup})},
        {"CliGroupMetadata", tableFlags({P::Metadata})},
        {"CliGroupView",
         tableFlags({P::InitialView, P::UserInterface}) + ownFlags(FlagGroup::Bookmarks)},
        {"CliGroupSecurity", tableFlags({P::Security})},
        {"CliGroupProgram", ownFlags(FlagGroup::Program)},
    };
    for (const auto& [title, flags] : sections)
        text += qtTrId(title) + QLatin1Char('\n') + flags + QLatin1Char('\n');
    text += qtTrId("CliPaperNames") + QLatin1Char('\n');
    for (const BuiltInPageSize& size : builtInPageSizes()) {
        // Each built-in paper size is one line: the name left-aligned in 13 columns, then width
        // and height right-aligned in 3 columns each.
        text += QStringLiteral("  %1  %2 x %3  %4\n")
                    .arg(QString::fromLatin1(size.name), -13)
                    .arg(size.width, 3)
                    .arg(size.height, 3)
                    .arg(qtTrId(size.detailKey));
    }
    text += qtTrId("CliPaperPresets").arg(QDir::toNativeSeparators(pageSizePresetFilePath())) +
            QLatin1Char('\n');
    text += QLatin1Char('\n') + qtTrId("CliExitStatus") + QLatin1Char('\n');
    return text;
}

QString versionText()
{
    return qtTrId("CliVersion")
               .arg(QStringLiteral(FOLIVO_SHORT_VERSION), QStringLiteral(FOLIVO_BUILD_NUMBER)) +
           QLatin1Char('\n');
}

namespace {

// Only PDF and Illustrator files, each named as such: nothing the run reads needs the image
// runtime (a folder may hold images, and a file of another name is looked into).
bool onlyDocumentsByName(const QList<CliSource>& sources)
{
    // A folder fails isFile, so any folder source starts the image runtime. An empty source list
    // passes all_of, so nothing is started for it.
    return std::all_of(sources.cbegin(), sources.cend(), [](const CliSource& source) {
        const QFileInfo info(source.path);
        return info.isFile() &&
               std::any_of(pdfKindTable().cbegin(), pdfKindTable().cend(),
                           [&](const auto& kind) { return kind.first == info.suffix().toLower(); });
    });
}

} // namespace

int runCli(int argc, char** argv)
{
    // Quit signals are caught before anything else, so an interrupt during setup is still recorded
    // for the identify callback below to see.
    catchQuitSignals();
    stopPoint("start");
    QCoreApplication app(argc, argv);
    QStringList problems = initialiseProcess(ImageRuntimeStart::Later);

    QStringList arguments = QCoreApplication::arguments();
    // Drops the program's own name, leaving only what the user typed.
    arguments.removeFirst();
    CliJob job;
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Whatever its kind (a settings or password file it cannot read, too), a line that does not
    // parse is a usage error.
    if (const Result parsed = parseCommandLine(arguments, job); !parsed) {
        const QString& error = parsed.message();
        tell(err, error);
        err << qtTrId("CliTryHelp") << "\n";
        // The raw arguments are also searched because parsing may stop before it reaches --json,
        // leaving job.json unset.
        if (job.json || arguments.contains(QStringLiteral("--json")))
            out << QJsonDocument(QJsonObject{{"exitCode", int(ExitUsage)}, {"error", error}})
                       .toJson(QJsonDocument::Indented);
        return ExitUsage;
    }
    // Help, version and completion all return before the image runtime starts and before any
    // warnings from setup are printed.
    if (job.showHelp) {
        out << helpText();
        return ExitAllWritten;
    }
    if (job.showVersion) {
        out << versionText();
        return ExitAllWritten;
    }
    if (!job.completionShell.isEmpty()) {
        out << completionScript(job.completionShell);
        return ExitAllWritten;
    }
    if (job.identify || !onlyDocumentsByName(job.sources)) {
        stopPoint("images");
        problems += startImagesForProcess();
    }
    // Printed after the image start so that its problems are reported together with those of the
    // process setup.
    for (const QString& problem : problems)
        tell(err, qtTrId("CliWarning").arg(problem));
    if (job.identify) {
        QStringList files;
        for (const CliSource& source : job.sources)
            files.append(source.path);
        // The callback lets identification stop once a quit signal has been caught.
        return runIdentify(files, job.sourcePasswords, job.json, out, err,
                           [] { return caughtQuitSignal() != 0; });
    }
    return runConvert(job, out, err);
}

} // namespace folivo::cli
