// folivo-cli stopped by SIGTERM, SIGINT or SIGHUP at every step of a run, from the first
// line of main to the report: each run ends with status 130 and one JSON report that says so,
// lists exactly the outputs that were written (each of them whole), and leaves no temporary
// file behind. The runs are held at named steps (FOLIVO_CLI_STOP_AT, cli/StopPoint.h), so a
// signal lands where it is meant to, whatever the machine's load.

#include "cli/CliApplication.h"
#include "engine/PdfChecks.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace folivo::cli {
namespace {

using test::everythingUnder;

// Sources shared by every run: a JPEG and a one-page PDF.
struct Sources {
    QString folder;
    QString jpeg;
    QString pdf;
    QStringList jpegs; // three more, for runs with one output per source
};

const Sources& sources()
{
    static const Sources made = [] {
        Sources s;
        s.folder = test::freshFolder(QStringLiteral("signals/sources"));
        s.jpeg = enginetest::saveImage(enginetest::flatImage(600, 400, {200, 60, 30}),
                                       s.folder + QStringLiteral("/photo.jpg"));
        for (const char* name : {"a", "b", "c"})
            s.jpegs.append(enginetest::saveImage(enginetest::flatImage(300, 200, {30, 60, 200}),
                                                 s.folder + QLatin1Char('/') + name + ".jpg"));
        s.pdf = s.folder + QStringLiteral("/report.pdf");
        const enginetest::ProcessResult made = enginetest::runTool(
            test::builtProgram(QStringLiteral("folivo-cli")), {"-q", "-o", s.pdf, s.jpegs[0]});
        EXPECT_EQ(made.exitCode, ExitAllWritten) << made.err.toStdString();
        return s;
    }();
    return made;
}

struct Finished {
    int exitCode = -1; // -1: killed by a signal, or hung
    QByteArray out;
    QByteArray err;
};

// A folivo-cli run that stops itself at the named steps, with a temporary folder of its own.
class HeldRun {
public:
    HeldRun(const QStringList& arguments, const QString& stopAt, const QString& temporary)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FOLIVO_CLI_STOP_AT"), stopAt);
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        m_process.setProcessEnvironment(environment);
        m_process.start(test::builtProgram(QStringLiteral("folivo-cli")), arguments);
        m_process.waitForStarted();
    }
    ~HeldRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool stopped() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(") ");
        return end > 0 && line.mid(end + 2, 1) == "T";
    }
    // True once the run is held at a step; false when it ended or took too long to get there.
    bool waitUntilStopped()
    {
        QElapsedTimer timer;
        timer.start();
        while (!stopped()) {
            if (m_process.state() == QProcess::NotRunning || timer.hasExpired(60000))
                return false;
            QThread::msleep(2);
        }
        return true;
    }
    void send(int signal) { ::kill(pid_t(m_process.processId()), signal); }
    void goOn() { send(SIGCONT); }

    // Lets the run go on through every later step it is held at, to its end.
    Finished finish()
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.waitForFinished(10)) {
            if (timer.hasExpired(60000))
                return {};
            if (stopped())
                goOn();
        }
        Finished finished;
        if (m_process.exitStatus() == QProcess::NormalExit)
            finished.exitCode = m_process.exitCode();
        finished.out = m_process.readAllStandardOutput();
        finished.err = m_process.readAllStandardError();
        return finished;
    }

private:
    QProcess m_process;
};

// What every stopped run must show: status 130 and one JSON document that says it was
// cancelled and lists the outputs written. Returns those outputs.
QStringList checkCancelledReport(const Finished& run)
{
    EXPECT_EQ(run.exitCode, ExitInterrupted) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    const QJsonObject report = document.object();
    EXPECT_TRUE(report.value("cancelled").toBool()) << run.out.toStdString();
    EXPECT_EQ(report.value("exitCode").toInt(), int(ExitInterrupted));
    QStringList outputs;
    for (const QJsonValue& output : report.value("outputs").toArray())
        outputs.append(output.toString());
    return outputs;
}

const struct {
    int number;
    const char* name;
} kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

// A signal held to each step of a merge. Up to the last look before the merged file is moved
// into place nothing is written; after it the file is written, whole, and listed as such.
TEST(Signals, EverySignalAtEveryStepOfAMergeEndsItWithOneTruthfulReport)
{
    const Sources& in = sources();
    const struct {
        const char* step;
        bool written;
    } steps[] = {
        {"start", false},   {"images", false}, {"sources", false}, {"item", false},
        {"merging", false}, {"merged", true},  {"end", true},
    };
    for (const auto& step : steps) {
        for (const auto& signal : kSignals) {
            SCOPED_TRACE(testing::Message() << signal.name << " at " << step.step);
            const QString folder = test::freshFolder(
                QStringLiteral("signals/%1-%2").arg(step.step).arg(signal.number));
            const QString temporary = folder + QStringLiteral("/tmp");
            QDir().mkpath(temporary);
            const QString output = folder + QStringLiteral("/merged.pdf");
            HeldRun run({"--json", "-o", output, in.jpeg, in.pdf}, QLatin1String(step.step),
                        temporary);
            ASSERT_TRUE(run.waitUntilStopped());
            run.send(signal.number);
            run.goOn();
            const QStringList outputs = checkCancelledReport(run.finish());
            EXPECT_TRUE(everythingUnder(temporary).isEmpty())
                << everythingUnder(temporary).join(' ').toStdString();
            if (step.written) {
                EXPECT_EQ(outputs, QStringList{output});
                EXPECT_EQ(enginetest::readPages(output).size(), 2u);
                EXPECT_TRUE(enginetest::qpdfChecksClean(output));
                EXPECT_EQ(everythingUnder(folder), (QStringList{"merged.pdf", "tmp"}));
            } else {
                EXPECT_TRUE(outputs.isEmpty()) << outputs.join(' ').toStdString();
                EXPECT_EQ(everythingUnder(folder), QStringList{"tmp"});
            }
        }
    }

    // --identify stops as well, between files, with the report of those it looked at.
    const QString temporary = test::freshFolder(QStringLiteral("signals/identify"));
    HeldRun identify({"--identify", "--json", in.jpeg, in.pdf}, QStringLiteral("images"),
                     temporary);
    ASSERT_TRUE(identify.waitUntilStopped());
    identify.send(SIGTERM);
    identify.goOn();
    const Finished identified = identify.finish();
    EXPECT_EQ(identified.exitCode, ExitInterrupted) << identified.err.toStdString();
    QJsonParseError error;
    EXPECT_TRUE(QJsonDocument::fromJson(identified.out, &error).isArray());
    EXPECT_EQ(error.error, QJsonParseError::NoError) << identified.out.toStdString();
}

// The signal sent at a different moment in each run, anywhere from the first line of main to
// the report, into merges and into runs with one output per source: the run is held as it
// starts, let go, signalled after a delay that grows run by run, and held again before its
// last look, so that a signal later than the run itself still lands in it.
TEST(Signals, ASignalAtAnyMomentEndsTheRunWithOneTruthfulReport)
{
    const Sources& in = sources();
    for (int round = 0; round < 30; ++round) {
        const auto& signal = kSignals[round % 3];
        const bool merge = round % 2 == 0;
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << signal.name);
        const QString folder = test::freshFolder(QStringLiteral("signals/round-%1").arg(round));
        const QString temporary = folder + QStringLiteral("/tmp");
        const QString destination = folder + QStringLiteral("/out");
        QDir().mkpath(temporary);
        QDir().mkpath(destination);
        const QString merged = destination + QStringLiteral("/merged.pdf");
        QStringList possible;
        QStringList arguments{"--json"};
        if (merge) {
            arguments << "-o" << merged << in.jpeg << in.pdf;
            possible << merged;
        } else {
            arguments << "-d" << destination << in.jpegs;
            for (const char* name : {"a", "b", "c"})
                possible << destination + QLatin1Char('/') + name + ".pdf";
        }
        HeldRun run(arguments, QStringLiteral("start,end"), temporary);
        ASSERT_TRUE(run.waitUntilStopped());
        run.goOn();
        QThread::msleep(unsigned(round) * 20);
        run.send(signal.number);
        const QStringList outputs = checkCancelledReport(run.finish());
        EXPECT_TRUE(everythingUnder(temporary).isEmpty())
            << everythingUnder(temporary).join(' ').toStdString();
        // What is listed was written, whole; nothing else was.
        QStringList present;
        for (const QString& entry : everythingUnder(destination))
            present.append(destination + QLatin1Char('/') + entry);
        EXPECT_EQ(present, outputs);
        for (const QString& output : outputs) {
            EXPECT_TRUE(possible.contains(output)) << output.toStdString();
            EXPECT_TRUE(enginetest::qpdfChecksClean(output)) << output.toStdString();
        }
    }
}

} // namespace
} // namespace folivo::cli
