#include "FuzzSupport.h"

#include "platform/Localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <sys/types.h>
#include <unistd.h>
#include <vips/vips.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace folivo::fuzz {

namespace {

std::map<std::string, FuzzTarget, std::less<>>& registry()
{
    static std::map<std::string, FuzzTarget, std::less<>> targets;
    return targets;
}

// The folder goes with the normal exit. The application object stays: deleting it from an
// exit handler runs after Qt's own globals are gone.
std::unique_ptr<QTemporaryDir> g_root;
QCoreApplication* g_application = nullptr;
QString g_input;
QString g_output;
QString g_temporary;

constexpr char kRootPrefix[] = "folivo-fuzz-";

// A fuzzer that crashed, or was ended by a time or memory limit, cannot remove its folder;
// the next one does, once the process that made it is gone. Folder names carry the pid.
void removeFoldersOfDeadProcesses(const QString& parent)
{
    const QDir dir(parent);
    const QStringList names =
        dir.entryList({QString::fromLatin1(kRootPrefix) + QStringLiteral("*")}, QDir::Dirs);
    for (const QString& name : names) {
        const QString pidText =
            name.mid(int(sizeof kRootPrefix) - 1).section(QLatin1Char('-'), 0, 0);
        bool ok = false;
        const qint64 pid = pidText.toLongLong(&ok);
        if (!ok || pid <= 0 || pid == qint64(getpid()))
            continue;
        if (QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
            continue;
        QDir(dir.filePath(name)).removeRecursively();
    }
}

void emptyFolder(const QString& path)
{
    QDir dir(path);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

QStringList leftovers(const QString& path)
{
    QStringList found;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

} // namespace

TargetRegistration::TargetRegistration(const FuzzTarget& target)
{
    registry().emplace(target.name, target);
}

const FuzzTarget* findTarget(std::string_view name)
{
    const auto found = registry().find(name);
    return found == registry().end() ? nullptr : &found->second;
}

QString targetNames()
{
    QStringList names;
    for (const auto& [name, target] : registry())
        names.append(QString::fromStdString(name));
    return names.join(QStringLiteral(", "));
}

void initialise(int& argc, char** argv)
{
    if (g_application)
        return;
    // Memory-backed where the system has it: the settings are flushed to disk on every write,
    // which on a real disk costs the settings target nine tenths of its time.
    const QFileInfo shared(QStringLiteral("/dev/shm"));
    const QString systemTemporary =
        shared.isDir() && shared.isWritable() ? shared.filePath() : QDir::tempPath();
    removeFoldersOfDeadProcesses(systemTemporary);
    g_root = std::make_unique<QTemporaryDir>(systemTemporary + QLatin1Char('/') +
                                             QString::fromLatin1(kRootPrefix) +
                                             QString::number(getpid()) + QStringLiteral("-XXXXXX"));
    if (!g_root->isValid())
        fail("no private folder", systemTemporary);
    const QString base = g_root->path();
    for (const char* sub : {"config", "cache", "data", "tmp", "in", "out"})
        QDir(base).mkpath(QString::fromLatin1(sub));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(base + QStringLiteral("/cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
    qputenv("TMPDIR", QFile::encodeName(base + QStringLiteral("/tmp")));
    // Qt's platform plugins and the session bus play no part in the core.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_input = base + QStringLiteral("/in");
    g_output = base + QStringLiteral("/out");
    g_temporary = base + QStringLiteral("/tmp");

    g_application = new QCoreApplication(argc, argv);
    configureApplicationIdentity();
    installTranslations();
    // As libvips' own fuzzers run it: one worker thread, so a slow input is one input's time
    // and a crash is reported on the thread that caused it.
    vips_concurrency_set(1);
}

QString inputFolder()
{
    return g_input;
}

QString outputFolder()
{
    return g_output;
}

QString temporaryFolder()
{
    return g_temporary;
}

QString writeInput(const QString& name, const char* data, std::size_t size)
{
    const QString path = g_input + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(data, qint64(size)) != qint64(size))
        fail("cannot write an input file", path);
    return path;
}

void finishRun()
{
    const QStringList left = leftovers(g_temporary);
    if (!left.isEmpty())
        fail("the entry point left files in the temporary folder", left.join(QLatin1Char(' ')));
    emptyFolder(g_input);
    emptyFolder(g_output);
}

void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "folivo fuzz: %s%s%s\n", what, detail.isEmpty() ? "" : ": ",
                 detail.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

std::pair<QByteArray, QByteArray> splitInput(const QByteArray& data, std::string_view separator)
{
    const QByteArray mark(separator.data(), qsizetype(separator.size()));
    const qsizetype at = data.indexOf(mark);
    if (at < 0)
        return {data, data};
    return {data.left(at), data.mid(at + mark.size())};
}

} // namespace folivo::fuzz

// Leaks inside the libraries, not Folivo's to fix, that LeakSanitizer would otherwise report
// (clang's sanitizer runtime asks for this list; other builds never call it): x265 through
// libheif's encoder in the seed generator, and libvips 8.14's OpenEXR loader, which leaks a
// few small buffers on a truncated file. libvips keeps no symbols of its own functions, and
// the quick unwinder stops in GLib (built without frame pointers), so both libraries are
// named; Folivo holds its libvips objects in VImage handles. LibRaw 0.20 leaves libjpeg's
// decompressor behind when a lossy DNG tile fails to decode; the unwinder stops in libjpeg,
// which Folivo never calls itself.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libx265.so\n"
           "leak:libvips.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libjpeg.so\n";
}
