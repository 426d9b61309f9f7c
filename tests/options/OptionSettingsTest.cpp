#include "options/OptionSettings.h"

#include "base/Preferences.h"
#include "support/TestSupport.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <map>

namespace folivo {
namespace {

// A settings file written by hand or by an older version: values as text, as QSettings keeps
// them on disk.
class OptionSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        QSettings settings;
        settings.clear();
        settings.sync();
    }
    static void store(const char* key, const QVariant& value)
    {
        WritePreference(value, QString::fromLatin1(key));
    }
};

TEST_F(OptionSettingsTest, StoredValuesOutsideTheirRangeAreIgnored)
{
    const struct {
        const char* key;
        QVariant stored;
        QVariant restored; // invalid: ignored, the control keeps its panel value
    } cases[] = {
        {keys::JPEGQuality, 0.0, {}},
        {keys::JPEGQuality, 1.5, {}},
        {keys::JPEGQuality, QStringLiteral("1.5"), {}},
        {keys::JPEGQuality, 1.0, 1.0},
        {keys::JPEGQuality, QStringLiteral("0.4"), 0.4},
        {keys::ColorSpaceModel, 0, {}},
        {keys::ColorSpaceModel, 4, {}},
        {keys::ColorSpaceModel, 2, 2},
        {keys::ColorSpaceModel, kKeepColorModelTag, kKeepColorModelTag},
        {keys::ColorSpaceModel, QStringLiteral("cmyk"), {}},
        {keys::ImageDataOption, 2, {}},
        {keys::ImageDataOption, 1, 1},
        {keys::ImagePageSizeOption, 2, {}},
        {keys::ImagePageSizeOption, 1, 1},
        {keys::EncryptLevel, 7, {}},
        {keys::EncryptLevel, 3, 3},
        // Values kept as they are stored.
        {keys::DownSampleValue, 0, 0},
        {keys::InitialPage, 0, 0},
        {keys::HideViewerToolbar, QStringLiteral("true"), true},
        {keys::HideViewerToolbar, QStringLiteral("maybe"), {}},
        {keys::MetadataTitle, QStringLiteral("Été"), QStringLiteral("Été")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.toString().toStdString());
        clear();
        store(c.key, c.stored);
        const ControlStateRecord loaded = OptionSettings().load();
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(loaded.isSet(key), c.restored.isValid());
        if (c.restored.isValid()) {
            EXPECT_EQ(loaded.value(key), c.restored);
        }
    }
}

TEST_F(OptionSettingsTest, ZoomComesBackOnlyWithATypedMagnification)
{
    store(keys::Magnification, -1);
    store(keys::Zoom, 150);
    EXPECT_EQ(OptionSettings().load().intValue(u"Zoom"), 150);

    store(keys::Magnification, 3);
    const ControlStateRecord chosen = OptionSettings().load();
    EXPECT_EQ(chosen.intValue(u"Magnification"), 3);
    EXPECT_FALSE(chosen.isSet(u"Zoom"));
}

TEST_F(OptionSettingsTest, SavingFollowsTheWriteRulesAndRoundTrips)
{
    store(keys::InitialPage, 4);
    store(keys::DestinationURL, QStringLiteral("/old/folder"));
    ControlStateRecord controls;
    controls.setValue(u"InitialPage", 0);   // not written: 4 stays
    controls.setValue(u"Magnification", 2); // a chosen item: no zoom is written
    controls.setValue(u"Zoom", 250);
    controls.setValue(u"JPEGQuality", 0.6);
    controls.setValue(u"MergeFlag", true);
    controls.setValue(u"OpenPass", QStringLiteral("never in the file"));
    // Security boxes as the panel holds them: without a level it unticks them all.
    controls.setValue(u"EncryptLevel", 3);
    OptionSettings().save(controls);

    EXPECT_EQ(ReadPreference(QStringLiteral("InitialPage")).toInt(), 4);
    EXPECT_FALSE(ReadPreference(QStringLiteral("Zoom")).isValid());
    EXPECT_FALSE(ReadPreference(QStringLiteral("DestinationURL")).isValid());
    EXPECT_FALSE(ReadPreference(QStringLiteral("TempControlState")).isValid());
    EXPECT_FALSE(ReadPreference(QStringLiteral("OpenPass")).isValid());
    EXPECT_FALSE(test::readFile(QSettings().fileName()).contains("never in the file"));

    const ControlStateRecord loaded = OptionSettings().load();
    EXPECT_EQ(loaded.doubleValue(u"JPEGQuality"), 0.6);
    EXPECT_TRUE(loaded.boolValue(u"MergeFlag"));
    EXPECT_EQ(loaded.intValue(u"Magnification"), 2);
    // Every stored option comes back as it was saved.
    for (const OptionSpec& option : optionTable()) {
        if (option.storage != OptionStorage::Preferences || option.write != WriteRule::Always)
            continue;
        EXPECT_EQ(loaded.value(option.name()), controls.value(option.name()))
            << option.name().toStdString();
    }
}

// Passwords go to the key store and come back from it, never through the plain settings.
class MemorySecrets : public SecretStore {
public:
    bool isAvailable() override { return available; }
    std::optional<QString> readSecret(const QString& key) override
    {
        const auto found = values.find(key);
        if (!available || found == values.end())
            return std::nullopt;
        return found->second;
    }
    bool writeSecret(const QString& key, const QString& value) override
    {
        if (!available)
            return false;
        values[key] = value;
        return true;
    }
    void removeSecret(const QString& key) override { values.erase(key); }
    std::map<QString, QString> values;
    bool available = true;
};

TEST_F(OptionSettingsTest, PasswordsTravelThroughTheSecretStoreOnly)
{
    MemorySecrets secrets;
    ControlStateRecord controls;
    controls.setValue(u"OpenPass", QStringLiteral("sesame"));
    // Kept only while its box asks for it: the store is never asked for an unused password.
    controls.setValue(u"ReqdDocLOpenPass", true);
    controls.setValue(u"EncryptLevel", 3);
    OptionSettings(&secrets).save(controls);
    EXPECT_EQ(secrets.values[QStringLiteral("OpenPass")], QStringLiteral("sesame"));
    EXPECT_FALSE(secrets.values.count(QStringLiteral("PerPass")));
    EXPECT_FALSE(test::readFile(QSettings().fileName()).contains("sesame"));
    EXPECT_EQ(OptionSettings(&secrets).load().stringValue(u"OpenPass"), QStringLiteral("sesame"));
    EXPECT_FALSE(OptionSettings().load().isSet(u"OpenPass"));
}

TEST_F(OptionSettingsTest, WithoutAKeyStoreTheNoticeIsDueUntilMarkedAsGiven)
{
    MemorySecrets none;
    none.available = false;
    ControlStateRecord controls;
    controls.setValue(u"EncryptLevel", 3);
    controls.setValue(u"ReqdDocLOpenPass", true);
    controls.setValue(u"OpenPass", QStringLiteral("not kept"));
    const OptionSettings settings(&none);
    settings.save(controls);
    EXPECT_TRUE(settings.secretNotKept());
    // Saving tells nobody: the mark waits for the message.
    EXPECT_FALSE(noKeyStoreNoticeGiven());
    EXPECT_FALSE(test::readFile(QSettings().fileName()).contains("not kept"));

    // The next start finds the box ticked and no store: the password is gone, the notice due.
    const OptionSettings next(&none);
    EXPECT_FALSE(next.load().isSet(u"OpenPass"));
    EXPECT_TRUE(next.secretNotKept());
    markNoKeyStoreNoticeGiven();
    next.save(controls);
    EXPECT_TRUE(noKeyStoreNoticeGiven());

    // A store that answers keeps the password: nothing to tell.
    MemorySecrets store;
    const OptionSettings kept(&store);
    kept.save(controls);
    EXPECT_FALSE(kept.secretNotKept());
    EXPECT_FALSE(OptionSettings(&store).secretNotKept());
}

TEST_F(OptionSettingsTest, OnlyFolivosOwnKeysAreWrittenBack)
{
    // Keys QSettings pulled out of a damaged file, a hand edit, a password left in the clear.
    WritePreference(QStringLiteral("x"), QStringLiteral("\u00e9\u0001junk"));
    WritePreference(1, QStringLiteral("Some/Section"));
    WritePreference(QStringLiteral("in the clear"), QStringLiteral("OpenPass"));
    store(keys::JPEGQuality, 0.5);
    WritePreference(true, QStringLiteral("NoKeyStoreTold"));

    OptionSettings().save(OptionSettings().load());
    const QStringList kept = QSettings().allKeys();
    for (const QString& name : kept) {
        const OptionSpec* option = findOption(name);
        EXPECT_TRUE(name == QLatin1String("NoKeyStoreTold") ||
                    (option && option->storage == OptionStorage::Preferences))
            << name.toStdString();
    }
    EXPECT_EQ(ReadPreference(QString::fromLatin1(keys::JPEGQuality)).toDouble(), 0.5);
    EXPECT_TRUE(ReadPreference(QStringLiteral("NoKeyStoreTold")).toBool());
    EXPECT_FALSE(test::readFile(QSettings().fileName()).contains("in the clear"));
}

} // namespace
} // namespace folivo
