/*
 * Checks the command-line front end at two levels. parseCommandLine is fed argument lists and its
 * CliJob or error message is inspected, and helpText is matched against the flag tables that
 * cliFlags and optionFlags return. The built programs are also started as processes, some through
 * prlimit, to check exit codes, which stream carries help, version and errors, and how they cope
 * with open-file limits. The table-driven test walks every option flag by its form, builds a
 * command line with the flag's prerequisites and a destination, and checks the control values the
 * parse sets.
 */
#include "cli/CliApplication.h"
#include "cli/CliOptions.h"
#include "options/OptionFlags.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

namespace folivo::cli {
namespace {

// A program of this build, started through prefix (a program and its first arguments) when
// one is given.
test::ProcessRun runProgram(const QString& program, const QStringList& arguments,
                            const QStringList& prefix = {})
{
    // With a prefix such as prlimit and its limits, the prefix's program runs with its own
    // arguments, then the built program's path, then the given arguments.
    const QString built = test::builtProgram(program);
    if (prefix.isEmpty())
        return test::runTool(built, arguments);
    return test::runTool(prefix.first(), prefix.mid(1) + QStringList{built} + arguments);
}

TEST(CliArguments, ParsesFlagsAndSources)
{
    struct Case {
        QStringList arguments;
        bool ok;
        QString errorMentions;
        bool help = false;
        bool version = false;
        bool identify = false;
        bool json = false;
        QStringList sources = {};
    };
    // Fields fill in declaration order, so a case that lists sources must spell out every flag
    // before them; the last four cases are refused and carry only the text their message must
    // contain. After "--" every word is a source even if it looks like a flag, and a lone "-" is a
    // source too.
    const Case cases[] = {
        {{"--help"}, true, {}, true},
        {{"-h"}, true, {}, true},
        {{"--version"}, true, {}, false, true},
        {{"--identify", "--json", "a.jpg"}, true, {}, false, false, true, true, {"a.jpg"}},
        {{"a.jpg", "b.pdf"}, true, {}, false, false, false, false, {"a.jpg", "b.pdf"}},
        {{"--", "-odd.jpg", "--help"},
         true,
         {},
         false,
         false,
         false,
         false,
         {"-odd.jpg", "--help"}},
        {{"-"}, true, {}, false, false, false, false, {"-"}},
        {{"--frobnicate"}, false, "--frobnicate"},
        {{"-x"}, false, "-x"},
        {{"--help=yes"}, false, "takes no value"},
        {{"--completion", "fish"}, false, "bash or zsh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        CliJob job;
        const Result parsed = parseCommandLine(c.arguments, job);
        const QString& error = parsed.message();
        EXPECT_EQ(parsed.ok(), c.ok);
        // A refused line is checked only for its message, and the job's fields are not looked at.
        if (!c.ok) {
            EXPECT_TRUE(error.contains(c.errorMentions)) << error.toStdString();
            continue;
        }
        EXPECT_EQ(job.showHelp, c.help);
        EXPECT_EQ(job.showVersion, c.version);
        EXPECT_EQ(job.identify, c.identify);
        EXPECT_EQ(job.json, c.json);
        QStringList paths;
        for (const CliSource& source : job.sources)
            paths.append(source.path);
        EXPECT_EQ(paths, c.sources);
    }
}

TEST(CliArguments, HelpListsEveryFlagOfTheProgramAndOfTheOptionsTable)
{
    const QString help = helpText();
    // Each program flag shows as --name in the help exactly when its group is not Hidden, so
    // hidden flags must stay out of it.
    for (const CliFlag& f : cliFlags())
        EXPECT_EQ(help.contains("--" + f.longName), f.group != FlagGroup::Hidden)
            << f.longName.toStdString();
    // Guards the next loop, which would pass without checking anything over an empty table.
    ASSERT_FALSE(optionFlags().empty());
    for (const FlagUse& use : optionFlags()) {
        // A flag that takes a value is listed with its value name after a space, and the first 20
        // characters of its help text must appear somewhere in the help.
        EXPECT_TRUE(help.contains(use.name() + (use.takesValue() ? " " + use.valueName() : "")))
            << use.name().toStdString();
        EXPECT_TRUE(help.contains(use.help().left(20))) << use.name().toStdString();
    }
}

QString text(std::string_view view)
{
    // The length is passed because a string_view need not end in a null.
    return QString::fromLatin1(view.data(), qsizetype(view.size()));
}

// The flags a flag needs to mean something, each with a value that gives the needed option
// its use: a permission needs a permissions password, which needs a level.
QStringList prerequisites(const FlagUse& use)
{
    QStringList arguments;
    // Follows the chain of needs from flag to provider until a flag needs nothing. Each provider
    // adds its name and then a value: the permissions password file for a secret-file flag,
    // otherwise its last word, or no value when it has no words.
    for (std::string_view needs = use.flag->needs; !needs.empty();) {
        const FlagUse* provider = flagSetting(text(needs));
        EXPECT_NE(provider, nullptr) << needs;
        // An unknown need has already failed the test, and stopping here keeps the rest of the
        // chain from being built on it.
        if (!provider)
            break;
        arguments << provider->name();
        if (provider->flag->form == FlagForm::SecretFile)
            arguments << test::privateRoot() + "/permissions.txt";
        else if (!provider->flag->words.empty())
            arguments << text(provider->flag->words.back().word);
        needs = provider->flag->needs;
    }
    return arguments;
}

// A value of the option's range for a number flag: the middle, or the lowest allowed.
QString numberIn(const OptionSpec& option)
{
    const OptionDomain& d = option.domain;
    // Starts from the lowest allowed value, which is one above an exclusive minimum, or 7 when
    // there is no minimum; with both ends set, the midpoint wins. For an Int range of 1 to 100, (1
    // + 100) / 2 = 50.5, floored to 50; an exclusive 0 with no maximum gives 1.
    double value = d.min ? *d.min + (d.minExclusive ? 1 : 0) : 7;
    if (d.min && d.max)
        value = (*d.min + *d.max) / 2;
    return QString::number(option.kind == OptionKind::Int ? std::floor(value) : value);
}

TEST(CliArguments, EveryFlagOfTheOptionsTableSetsTheValueItNames)
{
    test::writeFile(test::privateRoot() + "/open.txt", "open secret\n");
    test::writeFile(test::privateRoot() + "/permissions.txt", "permissions secret\n");
    struct Use {
        QStringList arguments;
        QList<QPair<QString, QVariant>> expected;
    };
    // One or more command lines are built for each option flag, each paired with the control keys
    // and values its parse must set.
    for (const FlagUse& use : optionFlags()) {
        const OptionFlag& flag = *use.flag;
        const QString own = use.option->name();
        // Turns a flag's assignments into expected pairs; an assignment with an empty key sets the
        // flag's own option.
        auto expectations = [&](const std::vector<FlagAssignment>& sets) {
            QList<QPair<QString, QVariant>> list;
            for (const FlagAssignment& a : sets)
                list.append({a.key.empty() ? own : text(a.key), a.value});
            return list;
        };
        QList<Use> uses;
        switch (flag.form) {
        case FlagForm::Switch:
            uses.append({{use.name()}, expectations(flag.sets)});
            break;
        case FlagForm::Word:
        case FlagForm::WordOrNumber:
            // Each word is given in upper case, so the parse must match words without regard to
            // case, and each word brings its own assignments.
            for (const FlagWord& word : flag.words)
                uses.append({{use.name(), text(word.word).toUpper()}, expectations(word.sets)});
            // A plain word flag stops here, while a word-or-number flag also gets the number case
            // below.
            if (flag.form == FlagForm::Word)
                break;
            [[fallthrough]];
        case FlagForm::Number: {
            // Besides the flag's fixed assignments, the number itself must land in the option, as
            // an int or a double depending on the option's kind.
            const QString number = numberIn(*use.option);
            auto expected = expectations(flag.sets);
            expected.append({own, use.option->kind == OptionKind::Int
                                      ? QVariant(number.toInt())
                                      : QVariant(number.toDouble())});
            uses.append({{use.name(), number}, expected});
            break;
        }
        case FlagForm::Text: {
            auto expected = expectations(flag.sets);
            // Text with non-ASCII letters and a typographic apostrophe must reach the option
            // unchanged.
            expected.append({own, QStringLiteral("Zoë’s text")});
            uses.append({{use.name(), QStringLiteral("Zoë’s text")}, expected});
            break;
        }
        case FlagForm::SecretFile: {
            // The open and permissions files hold different text, so the expected secret shows
            // which file was read. The value is the file's line without its trailing newline.
            const bool open = own == QLatin1String(keys::OpenPass);
            auto expected = expectations(flag.sets);
            expected.append({own, open ? "open secret" : "permissions secret"});
            uses.append(
                {{use.name(), test::privateRoot() + (open ? "/open.txt" : "/permissions.txt")},
                 expected});
            break;
        }
        case FlagForm::Deferred:
            // Read with the whole line: the paper and the margins reach the page fields.
            if (own == QLatin1String(keys::PresetIndex))
                uses.append({{use.name(), "300x400", "--unit", "pt"},
                             {{keys::PageWidth, 300.0},
                              {keys::PageHeight, 400.0},
                              {keys::PageSizeUnit, 6}}});
            else
                uses.append({{use.name(), "5", "--unit", "cm"},
                             {{keys::LeftMargin, 5.0},
                              {keys::BottomMargin, 5.0},
                              {keys::PageSizeUnit, 4}}});
            break;
        }
        ASSERT_FALSE(uses.isEmpty()) << use.name().toStdString();
        for (Use& u : uses) {
            // Destination flags name the files of -d.
            u.arguments += prerequisites(use) + QStringList{"-d", test::privateRoot()};
            // A level needs a password to pass the export check.
            const qsizetype level = u.arguments.indexOf("--encrypt");
            if (level >= 0 && u.arguments.value(level + 1) != "NONE" &&
                !u.arguments.join(' ').contains("password-file"))
                u.arguments << "--open-password-file" << test::privateRoot() + "/open.txt";
            SCOPED_TRACE(u.arguments.join(' ').toStdString());
            CliJob job;
            const Result parsed = parseCommandLine(u.arguments, job);
            // ASSERT ends the whole test at the first refused line, not just this use.
            ASSERT_TRUE(parsed) << parsed.message().toStdString();
            // Only the listed keys are compared, and the other controls may hold anything.
            for (const auto& [key, value] : u.expected)
                EXPECT_EQ(job.controls.value(key), value) << key.toStdString();
        }
    }
}

TEST(CliProgram, HelpAndVersionGoToStandardOutput)
{
    // Help succeeds with exit 0, its text begins with the usage line and stderr stays empty.
    const test::ProcessRun help = runProgram("folivo-cli", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.outText().startsWith("Usage: folivo-cli")) << help.outText().toStdString();
    EXPECT_TRUE(help.errText().isEmpty());

    const test::ProcessRun version = runProgram("folivo-cli", {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The command line and the window are one product with one version.
    EXPECT_EQ(version.outText(), versionText());
    EXPECT_TRUE(version.outText().contains(QCoreApplication::applicationVersion()));
}

TEST(CliProgram, UnknownOptionIsAUsageError)
{
    const test::ProcessRun run = runProgram("folivo-cli", {"--frobnicate"});
    // An unknown flag exits with the usage code and writes only to stderr, naming the flag there.
    EXPECT_EQ(run.exitCode, ExitUsage);
    EXPECT_TRUE(run.outText().isEmpty());
    EXPECT_TRUE(run.errText().contains("--frobnicate")) << run.errText().toStdString();
}

TEST(CliProgram, StartsUnderAHardOpenFileLimitBelow10000)
{
    // prlimit sets a soft limit of 256 and a hard limit of 4096 open files, and the program must
    // still start and print its version.
    const test::ProcessRun run =
        runProgram("folivo-cli", {"--version"}, {"prlimit", "--nofile=256:4096"});
    EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
}

} // namespace
} // namespace folivo::cli

namespace folivo::cli {
namespace {

// Soft limit of "Max open files" as /proc shows it for a running process.
long softOpenFileLimit(qint64 pid)
{
    // Returns -1 when the file cannot be read or has no open-files line.
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : limits.readAll().split('\n')) {
        // mid(26) skips the fixed-width name column, simplified() squeezes the padding, and the
        // first field left is the soft limit; a word such as unlimited converts to 0.
        if (line.startsWith("Max open files"))
            return line.mid(26).simplified().split(' ').value(0).toLong();
    }
    return -1;
}

TEST(GuiProgram, RunsWithTheSoftOpenFileLimitRaised)
{
    QProcess folivo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window program run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    folivo.setProcessEnvironment(env);
    // A soft limit of 256 and a hard limit of 20000, so the program can raise its soft limit to
    // 10000 without reaching the hard one.
    folivo.start("prlimit", {"--nofile=256:20000", test::builtProgram("folivo")});
    ASSERT_TRUE(folivo.waitForStarted(30000));
    // prlimit replaces itself with the program, so the pid is folivo's. The
    // limit changes as the program starts; wait for it, generously.
    long soft = -1;
    QElapsedTimer clock;
    clock.start();
    // Polled every 50 ms for up to a minute, stopping early if the program exits or the limit
    // reaches 10000.
    while (clock.elapsed() < 60000 && folivo.state() == QProcess::Running) {
        soft = softOpenFileLimit(folivo.processId());
        if (soft == 10000)
            break;
        QThread::msleep(50);
    }
    EXPECT_EQ(soft, 10000);
    // The program must still be running; if it exited, its stderr is printed with the failure.
    EXPECT_EQ(folivo.state(), QProcess::Running) << folivo.readAllStandardError().toStdString();
    // Killed and waited for, so no process outlives the test.
    folivo.kill();
    folivo.waitForFinished(30000);
}

} // namespace
} // namespace folivo::cli
