#include "cli/CliApplication.h"
#include "cli/CliOptions.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace folivo::cli {
namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QStringList& prefix = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (prefix.isEmpty()) {
        process.start(test::builtProgram(program), arguments);
    } else {
        process.start(prefix.first(),
                      prefix.mid(1) + QStringList{test::builtProgram(program)} + arguments);
    }
    ProgramRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        CliJob job;
        QString error;
        EXPECT_EQ(parseCommandLine(c.arguments, job, error), c.ok);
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

TEST(CliArguments, HelpListsEveryFlag)
{
    const QString help = helpText();
    for (const CliFlag& f : cliFlags())
        EXPECT_TRUE(help.contains("--" + f.longName)) << f.longName.toStdString();
}

TEST(CliProgram, HelpAndVersionGoToStandardOutput)
{
    const ProgramRun help = runProgram("folivo-cli", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: folivo-cli")) << help.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty());

    const ProgramRun version = runProgram("folivo-cli", {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The command line and the window are one product with one version.
    EXPECT_EQ(version.out, versionText());
    EXPECT_TRUE(version.out.contains(QCoreApplication::applicationVersion()));
}

TEST(CliProgram, UnknownOptionIsAUsageError)
{
    const ProgramRun run = runProgram("folivo-cli", {"--frobnicate"});
    EXPECT_EQ(run.exitCode, ExitUsage);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("--frobnicate")) << run.err.toStdString();
}

TEST(CliProgram, StartsUnderAHardOpenFileLimitBelow10000)
{
    const ProgramRun run =
        runProgram("folivo-cli", {"--version"}, {"prlimit", "--nofile=256:4096"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

} // namespace
} // namespace folivo::cli

namespace folivo::cli {
namespace {

// Soft limit of "Max open files" as /proc shows it for a running process.
long softOpenFileLimit(qint64 pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : limits.readAll().split('\n')) {
        if (line.startsWith("Max open files"))
            return line.mid(26).simplified().split(' ').value(0).toLong();
    }
    return -1;
}

TEST(GuiProgram, RunsWithTheSoftOpenFileLimitRaised)
{
    QProcess folivo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    folivo.setProcessEnvironment(env);
    folivo.start("prlimit", {"--nofile=256:20000", test::builtProgram("folivo")});
    ASSERT_TRUE(folivo.waitForStarted(30000));
    // prlimit replaces itself with the program, so the pid is folivo's. The
    // limit changes as the program starts; wait for it, generously.
    long soft = -1;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000 && folivo.state() == QProcess::Running) {
        soft = softOpenFileLimit(folivo.processId());
        if (soft == 10000)
            break;
        QThread::msleep(50);
    }
    EXPECT_EQ(soft, 10000);
    EXPECT_EQ(folivo.state(), QProcess::Running) << folivo.readAllStandardError().toStdString();
    folivo.kill();
    folivo.waitForFinished(30000);
}

} // namespace
} // namespace folivo::cli
