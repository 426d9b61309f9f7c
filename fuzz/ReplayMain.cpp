// Runs saved inputs through the fuzz targets' entry points without libFuzzer, so that a
// normal build replays every seed and every input that once failed:
//
//   folivo_fuzz_replay TARGET PATH...
//
// Each PATH is a file or a folder (read recursively, hidden files skipped); a PATH that does
// not exist is skipped with a note, so optional corpora need no special casing. The name of
// each input goes to standard error before it runs, so a crash names its input. An input
// that takes longer than the fuzzers allow (10 s) fails the run, as it would fail fuzzing.

#include "FuzzSupport.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

// A hang bound, not a speed target: a quadratic page walk took 85 s on a file a sound job
// finishes in a second. AddressSanitizer makes every input a few times slower, and a machine
// busy with other builds slower still, so its builds get three times the time.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kSlowInputMs = 30'000;
#else
constexpr qint64 kSlowInputMs = 10'000;
#endif

QStringList inputsUnder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return {path};
    QStringList files;
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!it.fileName().startsWith(QLatin1Char('.')))
            files.append(file);
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    folivo::fuzz::initialise(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TARGET PATH...\ntargets: %s\n", argv[0],
                     qPrintable(folivo::fuzz::targetNames()));
        return 64;
    }
    const folivo::fuzz::FuzzTarget* target = folivo::fuzz::findTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "no target named %s; targets: %s\n", argv[1],
                     qPrintable(folivo::fuzz::targetNames()));
        return 64;
    }
    int replayed = 0;
    int skipped = 0;
    QStringList slow;
    qint64 slowest = 0;
    QString slowestName;
    QElapsedTimer total;
    total.start();
    for (int i = 2; i < argc; ++i) {
        const QString path = QFile::decodeName(argv[i]);
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "not there, skipped: %s\n", argv[i]);
            continue;
        }
        for (const QString& file : inputsUnder(path)) {
            QFile input(file);
            if (!input.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return 1;
            }
            const QByteArray data = input.readAll();
            if (std::size_t(data.size()) > target->maxInputSize) {
                ++skipped;
                continue;
            }
            std::fprintf(stderr, "%s\n", qPrintable(file));
            std::fflush(stderr);
            QElapsedTimer timer;
            timer.start();
            target->run(reinterpret_cast<const std::uint8_t*>(data.constData()),
                        std::size_t(data.size()));
            folivo::fuzz::finishRun();
            if (timer.elapsed() > kSlowInputMs)
                slow.append(QStringLiteral("%1 (%2 ms)").arg(file).arg(timer.elapsed()));
            if (timer.elapsed() > slowest) {
                slowest = timer.elapsed();
                slowestName = file;
            }
            ++replayed;
        }
    }
    std::printf("%s: %d inputs replayed, %d over the size limit skipped, %lld ms in all; slowest "
                "%lld ms (%s)\n",
                target->name, replayed, skipped, qint64(total.elapsed()), slowest,
                qPrintable(slowestName));
    for (const QString& input : slow)
        std::fprintf(stderr, "too slow: %s\n", qPrintable(input));
    // A replay that found nothing to run has checked nothing.
    return replayed > 0 && slow.isEmpty() ? 0 : 1;
}
