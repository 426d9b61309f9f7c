// The page-size preset file over a file of any content: what the Page Setup panel lists and
// folivo-cli --paper looks names up in. The file is an XML property list read through
// libplist, after Qt's XML reader has walked it.
//
// Checked: the presets read have positions 0, 1, 2, ... in list order, distinct names and
// known units, and each is found by its name; then, through saving a new preset, replacing
// one and removing one, the positions stay contiguous, the presets not touched keep their
// order and content, the file stays readable, and a file that a write could not keep whole
// is copied unchanged to <file>.bak first.

#include "FuzzSupport.h"
#include "options/PageSizePresets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace folivo;
using namespace folivo::fuzz;

namespace {

QString describe(const QList<PageSizePreset>& presets)
{
    QStringList parts;
    for (const PageSizePreset& preset : presets)
        parts.append(QStringLiteral("%1@%2").arg(preset.name).arg(preset.position));
    return parts.join(QStringLiteral(", "));
}

void checkList(const QList<PageSizePreset>& presets, const char* when)
{
    QSet<QString> names;
    for (qsizetype i = 0; i < presets.size(); ++i) {
        const PageSizePreset& preset = presets[i];
        if (preset.position != int(i))
            fail("positions are not 0, 1, 2, ... in list order",
                 QString::fromLatin1(when) + QStringLiteral(": ") + describe(presets));
        if (names.contains(preset.name))
            fail("a name is listed twice",
                 QString::fromLatin1(when) + QStringLiteral(": ") + preset.name);
        names.insert(preset.name);
        if (unitStorageTitle(preset.entry.unitTag).isEmpty())
            fail("a preset has no known unit", preset.name);
    }
}

QList<PageSizePreset> without(QList<PageSizePreset> presets, const QString& name)
{
    presets.removeIf([&](const PageSizePreset& preset) { return preset.name == name; });
    for (qsizetype i = 0; i < presets.size(); ++i)
        presets[i].position = int(i);
    return presets;
}

void expectList(const PageSizePresetFile& file, const QList<PageSizePreset>& expected,
                const char* when)
{
    const QList<PageSizePreset> read = file.load();
    checkList(read, when);
    if (read != expected)
        fail("the presets read back are not the ones written",
             QString::fromLatin1(when) + QStringLiteral(": ") + describe(read) +
                 QStringLiteral(" instead of ") + describe(expected));
}

// A backup made before a write holds the file as the input had it.
void checkBackup(const PageSizePresetFile& file, const QByteArray& input)
{
    QFile copy(file.backupPath());
    if (!copy.exists())
        return;
    if (!copy.open(QIODevice::ReadOnly) || copy.readAll() != input)
        fail("the backup is not the old file", copy.fileName());
}

} // namespace

FOLIVO_FUZZ_TARGET(page_size_presets, (1 << 20) + 4096)
{
    const PageSizePresetFile file;
    QDir().mkpath(QFileInfo(file.path()).absolutePath());
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile out(file.path());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(input) != input.size())
            fail("cannot write the preset file", file.path());
    }
    QFile::remove(file.backupPath());

    const QList<PageSizePreset> loaded = file.load();
    checkList(loaded, "loaded");
    for (const PageSizePreset& preset : loaded) {
        if (file.find(preset.name) != preset)
            fail("a preset is not found by its own name", preset.name);
    }

    // A new preset goes to the end; the others stay as they were.
    QStringList taken = builtInPageSizeTitles();
    for (const PageSizePreset& preset : loaded)
        taken.append(preset.name);
    const QString added = proposedPresetName(taken);
    const PageSizePresetEntry entry{UnitInches, {"8.27", "11.69", "1", "1", "1", "1.25"}};
    if (const Result saved = file.save(added, entry); !saved)
        fail("a new preset was not saved", saved.message());
    checkBackup(file, input);
    QList<PageSizePreset> expected = loaded;
    expected.append({added, entry, int(loaded.size())});
    expectList(file, expected, "after adding");

    // Replacing keeps the place; a name the panel would refuse is refused and changes nothing.
    if (!loaded.isEmpty()) {
        const PageSizePreset& first = loaded.constFirst();
        const PageSizePresetEntry other{UnitPoints, {"612", "792", "0", "0", "0", "0"}};
        const Result replaced = file.save(first.name, other);
        if (replaced) {
            expected[0].entry = other;
        } else if (checkPresetName(first.name)) {
            fail("a preset was not replaced", replaced.message());
        }
        expectList(file, expected, "after replacing");
    }

    // Removing moves the later presets up one place: remove one from the middle, then the
    // one added.
    if (!loaded.isEmpty()) {
        const QString middle = loaded[loaded.size() / 2].name;
        if (const Result removed = file.remove(middle); !removed)
            fail("a preset was not removed", removed.message());
        expected = without(expected, middle);
        expectList(file, expected, "after removing");
    }
    if (const Result removed = file.remove(added); !removed)
        fail("the added preset was not removed", removed.message());
    expectList(file, without(expected, added), "after removing the added one");
    if (file.remove(added))
        fail("a preset was removed twice");

    // Only the first write may make a backup: every later one finds a file it wrote itself.
    checkBackup(file, input);
    QFile::remove(file.path());
    QFile::remove(file.backupPath());
}
