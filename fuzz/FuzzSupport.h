#pragma once

// What every fuzz target shares, in the libFuzzer programs and in the replay runner alike: a
// private folder for the whole process, input files written into it, and the check that an
// entry point leaves nothing behind in the temporary folder.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace folivo::fuzz {

// One entry point under test: its name (the program is fuzz_<name>), the largest input it
// takes (larger ones return at once, as libvips' fuzzers do) and the function that runs one
// input through it.
struct FuzzTarget {
    const char* name;
    std::size_t maxInputSize;
    void (*run)(const std::uint8_t* data, std::size_t size);
};

// Registers a target at start-up; the targets' sources each define one.
struct TargetRegistration {
    explicit TargetRegistration(const FuzzTarget& target);
};

const FuzzTarget* findTarget(std::string_view name);
// Names of every registered target, for usage messages.
QString targetNames();

// Sets the process up once, before any input: a private folder under /dev/shm (else the
// system temporary folder) with its own config, cache and temporary folders (XDG_* and TMPDIR point
// there, so settings, the ImageMagick policy and libvips' spill files land in it), a
// QCoreApplication with Folivo's identity and catalogues, and libvips on one thread.
// Folders left by fuzzing processes that died are removed. The folder itself goes when the
// process exits normally.
void initialise(int& argc, char** argv);

// The private folder's parts.
QString inputFolder();     // input files of the current run
QString outputFolder();    // destinations of the current run
QString temporaryFolder(); // TMPDIR: must be empty again after every run

// Writes an input file into the input folder; aborts when it cannot (a full disk is no
// finding of the code under test).
QString writeInput(const QString& name, const char* data, std::size_t size);
inline QString writeInput(const QString& name, const QByteArray& bytes)
{
    return writeInput(name, bytes.constData(), std::size_t(bytes.size()));
}

// Ends one run: aborts with a message when the code under test left anything in the
// temporary folder, then empties the input and output folders.
void finishRun();

// Reports a broken promise of the code under test and aborts, so libFuzzer saves the input.
[[noreturn]] void fail(const char* what, const QString& detail = {});

// Splits data at the first occurrence of separator: (before, after); without a separator
// both halves are the whole input.
std::pair<QByteArray, QByteArray> splitInput(const QByteArray& data, std::string_view separator);

} // namespace folivo::fuzz

// Defines and registers a target: FOLIVO_FUZZ_TARGET(image_reader, 1 << 20) { ...data, size... }
#define FOLIVO_FUZZ_TARGET(NAME, MAX_SIZE)                                                         \
    static void fuzz_##NAME(const std::uint8_t* data, std::size_t size);                           \
    static const ::folivo::fuzz::TargetRegistration registration_##NAME(                           \
        ::folivo::fuzz::FuzzTarget{#NAME, (MAX_SIZE), fuzz_##NAME});                               \
    static void fuzz_##NAME(const std::uint8_t* data, std::size_t size)
