/*
 * Tests the preference store. It covers writes, reads and removals that reach the settings file at
 * once, the check that decides whether a settings file is readable text, and the step that moves
 * an unreadable file aside. The tests work on the default QSettings store, whose file must lie
 * under test::privateRoot(), and read that file directly to see what reached the disk. Each test
 * removes the keys it used before it ends.
 */
#include "base/Preferences.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <random>

namespace folivo {
namespace {

// The file behind the store, read byte for byte: proof that a value reached the
// disk, which another QSettings object of this process (sharing its cache) is not.
QByteArray storeOnDisk()
{
    // A default-constructed QSettings opens the application's store, so its file name is the file
    // the preference functions write.
    return test::readFile(QSettings().fileName());
}

TEST(Preferences, WriteReadRemoveReachTheDiskAtOnce)
{
    // The store must lie under the test's private root before anything is written to it.
    EXPECT_TRUE(QSettings().fileName().startsWith(test::privateRoot()));
    EXPECT_FALSE(ReadPreference("PrefsTest/Missing").isValid());

    WritePreference(QStringLiteral("A4 portrait"), "PrefsTest/PaperName");
    WritePreference(42, "PrefsTest/Quality");
    WritePreference(QStringList{"one", "two"}, "PrefsTest/Recent");
    EXPECT_EQ(ReadPreference("PrefsTest/PaperName").toString(), QStringLiteral("A4 portrait"));
    EXPECT_EQ(ReadPreference("PrefsTest/Quality").toInt(), 42);
    EXPECT_EQ(ReadPreference("PrefsTest/Recent").toStringList(), (QStringList{"one", "two"}));
    EXPECT_TRUE(storeOnDisk().contains("PaperName=A4 portrait"));
    EXPECT_TRUE(storeOnDisk().contains("Quality=42"));
    // A separately made QSettings sees the value, which shows that the preference functions use
    // the default store.
    EXPECT_EQ(QSettings().value("PrefsTest/Quality").toInt(), 42);

    WritePreference(7, "PrefsTest/Quality");
    EXPECT_TRUE(storeOnDisk().contains("Quality=7"));
    EXPECT_EQ(ReadPreference("PrefsTest/Quality").toInt(), 7);

    RemovePreference("PrefsTest/Quality");
    EXPECT_FALSE(ReadPreference("PrefsTest/Quality").isValid());
    // Removing a key deletes its line from the file and leaves the other keys in place.
    EXPECT_FALSE(storeOnDisk().contains("Quality="));
    EXPECT_TRUE(storeOnDisk().contains("PaperName=A4 portrait"));
    RemovePreference("PrefsTest/Missing"); // removing an absent key is harmless

    RemovePreference("PrefsTest/PaperName");
    RemovePreference("PrefsTest/Recent");
}

QByteArray randomBytes(int size, unsigned seed)
{
    // A fixed seed makes the bytes the same on every run, so each case's outcome repeats.
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator() & 0xff);
    return bytes;
}

TEST(Preferences, OnlySettingsTextIsReadable)
{
    const QString folder = test::privateRoot() + QStringLiteral("/readable");
    const QString path = folder + QStringLiteral("/Folivo.conf");
    const struct {
        const char* name;
        QByteArray bytes;
        bool readable;
    } cases[] = {
        {"empty", "", true},
        {"comments, sections, settings", "; by hand\n[General]\nA=1\n\n[Other]\nB=two\n", true},
        {"random bytes", randomBytes(4096, 27), false},
        {"a few random bytes", randomBytes(24, 5), false},
        {"a line that is no setting", "[General]\nA=1\nnot a setting\n", false},
        {"a section never closed", "[General\nA=1\n", false},
        // QSettings reads both without an error.
        {"control characters", QByteArray("[General]\n\x01\x02=3\n"), false},
        {"not UTF-8", "[General]\nTitle=\xff\xfe\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(path, c.bytes);
        EXPECT_EQ(isReadablePreferenceFile(path), c.readable);
    }

    // What the store itself writes: text beyond ASCII, line breaks, a dictionary with bytes.
    QFile::remove(path);
    {
        // The scope ends before the check, so the QSettings destructor has written the file by
        // then.
        QSettings written(path, QSettings::IniFormat);
        written.setValue("Title", QStringLiteral("Grüße\nüber zwei Zeilen\t"));
        written.setValue("TempControlState",
                         QVariantMap{{"A", 1}, {"B", QByteArray("\0\1\x7f\xff", 4)}});
        written.setValue("JPEGQuality", 0.85);
    }
    EXPECT_TRUE(isReadablePreferenceFile(path));
    // A file that does not exist counts as readable.
    EXPECT_TRUE(isReadablePreferenceFile(folder + QStringLiteral("/absent.conf")));
    QDir(folder).removeRecursively();
}

TEST(Preferences, AnUnreadableFileIsKeptAsideAndNoEarlierKeptFileIsReplaced)
{
    const QString path = preferenceFilePath();
    const QByteArray junk = randomBytes(4096, 9);
    const QByteArray earlier = "kept by an earlier start";
    test::writeFile(path, junk);
    // A file with the plain ".unreadable" suffix already exists, so the junk has to go to the next
    // free suffix, "-2", and leave that file intact.
    test::writeFile(path + QStringLiteral(".unreadable"), earlier);
    // The store has read the junk before it moves: none of it may come back.
    ASSERT_FALSE(QSettings().allKeys().isEmpty());

    const std::optional<SetAsidePreferences> setAside = setAsideUnreadablePreferences();
    ASSERT_TRUE(setAside);
    EXPECT_EQ(setAside->path, path);
    EXPECT_EQ(setAside->keptPath, path + QStringLiteral(".unreadable-2"));
    EXPECT_EQ(test::readFile(setAside->keptPath), junk);
    EXPECT_EQ(test::readFile(path + QStringLiteral(".unreadable")), earlier);
    // The original path is gone, so the next write starts a new file.
    EXPECT_FALSE(QFile::exists(path));

    WritePreference(3, "PrefsTest/Fresh");
    // Only the new key is present, so nothing read from the junk survived in the settings cache.
    EXPECT_EQ(QSettings().allKeys(), QStringList{QStringLiteral("PrefsTest/Fresh")});
    EXPECT_EQ(test::readFile(path).trimmed(), QByteArray("[PrefsTest]\nFresh=3"));
    // Readable now: nothing more moves.
    EXPECT_FALSE(setAsideUnreadablePreferences());

    RemovePreference("PrefsTest/Fresh");
    QFile::remove(path + QStringLiteral(".unreadable"));
    QFile::remove(path + QStringLiteral(".unreadable-2"));
}

} // namespace
} // namespace folivo
