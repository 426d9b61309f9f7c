/*
 * Helpers shared by the tests. They build paths into the per-process private root, the source
 * corpus and the build tree, read and write files while reporting failures to the running test,
 * and run built programs, collecting exit code and output. The folder helpers read
 * FOLIVO_TEST_ROOT, which the test main sets before any test runs. PermissionBitsBindRoot ties a
 * capability change on the calling thread to a scope: it drops the file-override capabilities in
 * its constructor and restores them in its destructor, but only if the drop succeeded.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace folivo::test {

QString privateRoot()
{
    return qEnvironmentVariable("FOLIVO_TEST_ROOT");
}

QStringList everythingUnder(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(it.next().mid(folder.size() + 1));
    entries.sort();
    return entries;
}

QString corpusPath(const QString& relative)
{
    return QStringLiteral(FOLIVO_SOURCE_DIR "/tests/data/") + relative;
}

QString builtProgram(const QString& name)
{
    return QDir(QStringLiteral(FOLIVO_BINARY_DIR)).filePath(name);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // An ASSERT in a void helper only returns from this function, so callers that must stop as
    // well wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString workFolder(const QString& name)
{
    const QString folder = privateRoot() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    return folder;
}

QString freshFolder(const QString& name)
{
    const QString folder = privateRoot() + QLatin1Char('/') + name;
    // Removes whatever an earlier test of this process left there, then recreates the folder
    // empty.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QJsonObject ProcessRun::json() const
{
    return QJsonDocument::fromJson(out).object();
}

ProcessRun runTool(const QString& program, const QStringList& arguments,
                   const QString& workingFolder, const QMap<QString, QString>& environment)
{
    QProcess process;
    // With no overrides the child inherits this process's environment unchanged; otherwise the
    // overrides are laid over a copy of it.
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
    }
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    ProcessRun run;
    // 120000 ms is the two-minute limit. On a timeout the child is killed and reaped, and the
    // returned run keeps exitCode -1 and empty output.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

ProcessRun runCli(const QStringList& arguments, const QString& workingFolder,
                  const QMap<QString, QString>& environment)
{
    return runTool(builtProgram(QStringLiteral("folivo-cli")), arguments, workingFolder,
                   environment);
}

ControlStateRecord stateWith(const QVariantMap& values)
{
    ControlStateRecord state;
    // EXPECT rather than ASSERT, so every bad key is reported and the record still comes back with
    // the good ones set.
    for (auto it = values.begin(); it != values.end(); ++it)
        EXPECT_TRUE(state.setValue(it.key(), it.value())) << it.key().toStdString();
    return state;
}

namespace {

constexpr unsigned kFileOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// The effective set of the calling thread with the file overrides on or off; false when the
// kernel refuses.
bool setFileOverrides(bool on)
{
    // A version 3 header with pid 0 addresses the calling thread; the data array holds one word
    // pair for each 32 capabilities.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (unsigned capability : kFileOverrides) {
        // Capability numbers span two words: a capability numbered 33 would land in data[1] as bit
        // 1u << 1.
        const unsigned bit = 1u << (capability % 32);
        if (on)
            data[capability / 32].effective |= bit & data[capability / 32].permitted;
        else
            data[capability / 32].effective &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

PermissionBitsBindRoot::PermissionBitsBindRoot()
{
    if (::geteuid() == 0) {
        // Only root is touched. For any other user m_dropped stays false, so the destructor does
        // nothing.
        m_dropped = setFileOverrides(false);
        EXPECT_TRUE(m_dropped) << "root keeps overriding permission bits";
    }
}

PermissionBitsBindRoot::~PermissionBitsBindRoot()
{
    if (m_dropped)
        setFileOverrides(true);
}

} // namespace folivo::test
