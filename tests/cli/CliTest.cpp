#include "cli/CliApplication.h"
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

TEST(CliArguments, ParsesHelpVersionAndSources)
{
    struct Case {
        QStringList arguments;
        bool ok;
        bool help;
        bool version;
        QStringList sources;
    };
    const Case cases[] = {
        {{"--help"}, true, true, false, {}},
        {{"-h"}, true, true, false, {}},
        {{"--version"}, true, false, true, {}},
        {{"a.jpg", "b.pdf"}, true, false, false, {"a.jpg", "b.pdf"}},
        {{"--", "-odd.jpg"}, true, false, false, {"-odd.jpg"}},
        {{"-"}, true, false, false, {"-"}},
        {{"--frobnicate"}, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        CliRequest request;
        QString error;
        EXPECT_EQ(parseArguments(c.arguments, request, error), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(error.contains(c.arguments.first())) << error.toStdString();
            continue;
        }
        EXPECT_EQ(request.showHelp, c.help);
        EXPECT_EQ(request.showVersion, c.version);
        EXPECT_EQ(request.sources, c.sources);
    }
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
