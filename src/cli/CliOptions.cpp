#include "cli/CliOptions.h"

#include "base/Preferences.h"
#include "options/ExportOptionCheck.h"
#include "options/KeychainSecretStore.h"
#include "options/OptionFlags.h"
#include "options/OptionSettings.h"
#include "options/PageSetup.h"
#include "options/PageSizePresets.h"
#include "options/SecurityOptions.h"

#include <QDir>

#include <optional>

namespace folivo::cli {

namespace {

using Apply = std::function<Result(CliJob&, const QString&)>;

constexpr int kMaxJobs = 1024;

Failure badValue(const char* flag, const QString& value, const char* expectedKey)
{
    return {FailureKind::InvalidInput,
            qtTrId("OptionInvalidValue")
                .arg(value, QStringLiteral("--") + QLatin1String(flag), qtTrId(expectedKey))};
}

Failure invalid(QString reason)
{
    return {FailureKind::InvalidInput, std::move(reason)};
}

CliFlag flag(const char* longName, QChar shortName, const char* helpKey, FlagGroup group,
             Apply apply)
{
    return {QString::fromLatin1(longName),
            shortName,
            false,
            {},
            helpKey,
            group,
            std::move(apply),
            FlagValue::Free,
            {}};
}

CliFlag valueFlag(const char* longName, QChar shortName, const char* valueName, const char* helpKey,
                  FlagGroup group, Apply apply, FlagValue value = FlagValue::Free)
{
    return {QString::fromLatin1(longName),
            shortName,
            true,
            QString::fromLatin1(valueName),
            helpKey,
            group,
            std::move(apply),
            value,
            {}};
}

// A flag whose value is one of words, ignoring case; set gets the index of the word.
CliFlag wordFlag(const char* longName, const char* valueName, const char* helpKey, FlagGroup group,
                 const QStringList& words, const char* expectedKey,
                 std::function<void(CliJob&, int)> set)
{
    CliFlag f = valueFlag(
        longName, {}, valueName, helpKey, group,
        [=](CliJob& job, const QString& value) -> Result {
            for (qsizetype i = 0; i < words.size(); ++i) {
                if (value.compare(words.at(i), Qt::CaseInsensitive) == 0) {
                    set(job, int(i));
                    return Result::success();
                }
            }
            return badValue(longName, value, expectedKey);
        },
        FlagValue::Words);
    f.words = words;
    return f;
}

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

Apply nonEmpty(QString CliJob::*field, const char* missingKey)
{
    return [=](CliJob& job, const QString& value) -> Result {
        if (value.isEmpty())
            return invalid(qtTrId(missingKey));
        job.*field = value;
        return Result::success();
    };
}

Apply set(bool CliJob::*field)
{
    return [=](CliJob& job, const QString&) {
        job.*field = true;
        return Result::success();
    };
}

QList<CliFlag> buildFlags()
{
    using G = FlagGroup;
    return {
        valueFlag("output", 'o', "FILE.pdf", "CliHelpOutput", G::Destination,
                  nonEmpty(&CliJob::output, "CliOutputNeedsName"), FlagValue::PdfFile),
        valueFlag("dest", 'd', "DIR", "CliHelpDest", G::Destination,
                  nonEmpty(&CliJob::dest, "CliDestNeedsName"), FlagValue::Folder),
        flag("beside", {}, "CliHelpBeside", G::Destination, set(&CliJob::beside)),
        flag("recursive", 'r', "CliHelpRecursive", G::Sources, set(&CliJob::recursive)),
        valueFlag("rotate", {}, "ANGLE", "CliHelpRotate", G::Sources,
                  [](CliJob& job, const QString& value) -> Result {
                      bool ok = false;
                      const int angle = value.trimmed().toInt(&ok);
                      if (!ok || angle % 90 != 0)
                          return badValue("rotate", value, "CliExpectQuarterTurn");
                      job.currentAngle = angle % 360;
                      return Result::success();
                  }),
        valueFlag(
            "password-file", {}, "F", "CliHelpPasswordFile", G::Sources,
            [](CliJob& job, const QString& value) -> Result {
                const Expected<QString> text = readPasswordFile(value, PasswordFileLines::Every);
                if (!text)
                    return text.error();
                for (const QString& password : text->split(QLatin1Char('\n'))) {
                    if (!password.isEmpty() && !job.sourcePasswords.contains(password))
                        job.sourcePasswords.append(password);
                }
                return Result::success();
            },
            FlagValue::File),
        flag("merge-bookmarks", {}, "CliHelpMergeBookmarks", G::Bookmarks,
             set(&CliJob::mergeBookmarks)),
        flag("group-bookmarks", {}, "CliHelpGroupBookmarks", G::Bookmarks,
             set(&CliJob::groupBookmarks)),
        flag("identify", {}, "CliHelpIdentify", G::Program, set(&CliJob::identify)),
        flag("settings", {}, "CliHelpSettings", G::Program, set(&CliJob::useSettings)),
        wordFlag("progress", "WHEN", "CliHelpProgress", G::Program, {"auto", "bar", "none"},
                 "CliExpectProgress",
                 [](CliJob& job, int index) { job.progress = CliJob::Progress(index); }),
        valueFlag("jobs", 'j', "N", "CliHelpJobs", G::Program,
                  [](CliJob& job, const QString& value) -> Result {
                      bool ok = false;
                      const int jobs = value.trimmed().toInt(&ok);
                      // More threads than a machine could have cores would only cost memory.
                      if (!ok || jobs < 1 || jobs > kMaxJobs)
                          return badValue("jobs", value, "CliExpectJobs");
                      job.jobs = jobs;
                      return Result::success();
                  }),
        flag("json", {}, "CliHelpJson", G::Program, set(&CliJob::json)),
        flag("quiet", 'q', "CliHelpQuiet", G::Program, set(&CliJob::quiet)),
        flag("verbose", 'v', "CliHelpVerbose", G::Program, set(&CliJob::verbose)),
        flag("help", 'h', "CliHelpHelp", G::Program, set(&CliJob::showHelp)),
        flag("version", {}, "CliHelpVersion", G::Program, set(&CliJob::showVersion)),
        // Prints the script that teaches a shell folivo-cli's flags; the build installs its
        // output, so it needs no place in the help text.
        wordFlag("completion", "SHELL", "CliHelpCompletion", G::Hidden, {"bash", "zsh"},
                 "CliExpectShell",
                 [](CliJob& job, int index) {
                     job.completionShell =
                         index == 0 ? QStringLiteral("bash") : QStringLiteral("zsh");
                 }),
    };
}

const CliFlag* findLong(const QString& name)
{
    for (const CliFlag& f : cliFlags()) {
        if (f.longName == name)
            return &f;
    }
    return nullptr;
}

const CliFlag* findShort(QChar name)
{
    for (const CliFlag& f : cliFlags()) {
        if (!f.shortName.isNull() && f.shortName == name)
            return &f;
    }
    return nullptr;
}

bool usedFlagOf(const FlagReading& reading, const char* optionKey)
{
    for (const FlagUse* use : reading.used) {
        if (use->option->name() == QLatin1String(optionKey))
            return true;
    }
    return false;
}

// What the line asks beyond single flags: the page setup texts, flags that need another,
// the permissions password's defaults, and the precedence of typed flags over the saved
// settings. A failure on the first problem.
Result finishOptions(CliJob& job, FlagReading& reading, bool settingsHadPermissionsPassword)
{
    ControlStateRecord& c = job.controls;
    const bool treeOrExtension = usedFlagOf(reading, keys::DestinationPathMaintainDir) ||
                                 usedFlagOf(reading, keys::DestinationPathKeepExtensionInFileName);
    if (treeOrExtension && job.dest.isEmpty())
        return invalid(qtTrId("CliTreeNeedsDest"));
    // --paper also takes the name of a preset saved in the window; without it the saved
    // settings give the paper the window shows.
    const PageSizePresetFile presets;
    const QString margins = reading.deferred.value(key(keys::LeftMargin));
    const Result paper =
        job.useSettings && !reading.deferred.contains(key(keys::PresetIndex))
            ? applyStoredPageSetup(c, margins, &presets)
            : applyPageSetupTexts(c, reading.deferred.value(key(keys::PresetIndex)), margins,
                                  &presets);
    if (!paper)
        return paper;
    if (const Result needs = checkFlagNeeds(reading); !needs)
        return needs;
    // A permissions password typed here, where the saved settings had none, starts from the
    // panel's most restrictive permissions; the permission flags of the line then allow.
    if (usedFlagOf(reading, keys::PerPass) && !settingsHadPermissionsPassword) {
        const char* const permissions[] = {keys::Printing, keys::Changes, keys::Extraction,
                                           keys::Accessibility};
        ControlStateRecord typed = c;
        setReqdDocPermissionPassword(c, true);
        for (const char* permission : permissions) {
            if (reading.keysSet.contains(key(permission)))
                c.setValue(key(permission), typed.value(key(permission)));
        }
    }
    // Saved PDF/A output never carries encryption; a level typed on this line is the newer
    // wish, so it wins rather than being dropped without a word.
    if (reading.keysSet.contains(key(keys::EncryptLevel)) &&
        encryptionLevel(c) != EncryptionLevel::None)
        c.setValue(key(keys::PDFA1A), false);
    job.accessibilityWithdrawn = reading.keysSet.contains(key(keys::Accessibility)) &&
                                 !c.boolValue(key(keys::Accessibility));

    if (const std::optional<OptionCheckFailure> failure = checkExportOptions(c)) {
        QString error = failure->text.isEmpty() ? failure->title
                                                : failure->title + QLatin1Char(' ') + failure->text;
        // The window puts the cursor into the field; here the flag that sets it is named.
        if (const FlagUse* flag = flagSetting(failure->fieldKey))
            error += QLatin1Char(' ') + qtTrId("CliSeeFlag").arg(flag->name());
        return invalid(error);
    }
    return Result::success();
}

} // namespace

const QList<CliFlag>& cliFlags()
{
    static const QList<CliFlag> flags = buildFlags();
    return flags;
}

Result parseCommandLine(const QStringList& arguments, CliJob& job)
{
    // The saved options come first, wherever --settings stands, so every flag overrides them.
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    // The passwords come from the key store the window keeps them in, when one answers.
    bool passwordsUnread = false;
    if (arguments.mid(0, end < 0 ? arguments.size() : end).contains(QStringLiteral("--settings"))) {
        // The saved options cannot be known: a run with others in their place (no encryption,
        // say) would hide that. The file stays as it is for the window to move aside.
        if (const QString path = preferenceFilePath(); !isReadablePreferenceFile(path))
            return Failure{FailureKind::Unreadable,
                           qtTrId("CliSettingsUnreadable").arg(QDir::toNativeSeparators(path))};
        KeychainSecretStore store;
        job.controls = OptionSettings(&store).read();
        // The save panel's boxes of the last merge; the flags below can only tick them.
        job.mergeBookmarks = job.controls.boolValue(key(keys::MergeBookmarks));
        job.groupBookmarks = job.controls.boolValue(key(keys::GroupBookmarks));
        passwordsUnread = encryptionLevel(job.controls) != EncryptionLevel::None &&
                          (job.controls.boolValue(key(keys::RequireOpenPassword)) ||
                           job.controls.boolValue(key(keys::RequirePermissionsPassword))) &&
                          !store.isAvailable();
    }
    const bool settingsHadPermissionsPassword =
        job.controls.boolValue(key(keys::RequirePermissionsPassword));
    FlagReading reading{job.controls, {}, {}, {}};
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const bool looksLikeOption =
            !optionsEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
        if (!looksLikeOption) {
            job.sources.append({argument, job.currentAngle});
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const CliFlag* own = nullptr;
        const FlagUse* option = nullptr;
        QString shown = argument;
        std::optional<QString> inlineValue;
        if (argument.startsWith(QLatin1String("--"))) {
            QString name = argument.mid(2);
            const qsizetype equals = name.indexOf(QLatin1Char('='));
            if (equals >= 0) {
                inlineValue = name.mid(equals + 1);
                name.truncate(equals);
                shown = QStringLiteral("--") + name;
            }
            own = findLong(name);
            if (!own)
                option = findOptionFlag(name);
        } else if (argument.size() == 2) {
            own = findShort(argument.at(1));
        }
        if (!own && !option)
            return invalid(qtTrId("CliUnknownOption").arg(shown));
        const bool takesValue = own ? own->takesValue : option->takesValue();
        QString value;
        if (takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                value = arguments.at(++i);
            } else {
                return invalid(qtTrId("CliOptionNeedsValue")
                                   .arg(shown, own ? own->valueName : option->valueName()));
            }
        } else if (inlineValue) {
            return invalid(qtTrId("CliOptionTakesNoValue").arg(shown));
        }
        if (const Result applied =
                own ? own->apply(job, value) : applyOptionFlag(*option, value, reading);
            !applied)
            return applied;
    }
    const Result finished = finishOptions(job, reading, settingsHadPermissionsPassword);
    // Say why the saved passwords are missing, not only that they are.
    if (!finished && passwordsUnread)
        return Failure{finished.kind(), qtTrId("CliSettingsPasswordsUnread") + QLatin1Char(' ') +
                                            finished.message()};
    return finished;
}

} // namespace folivo::cli
