/*
 * Checks the option table that defines every stored control key, and the ControlStateRecord that
 * reads and writes values through it. The table tests require each key to appear once with an
 * initial value whose Qt type matches its kind and lies in its domain. They also require lookups
 * by stored spelling to succeed, only the two password keys to use the credential store, and flag
 * help keys and built-in paper details to have English text. The record tests show that reads fall
 * back to the table's initial value until a key is set, that reset restores that fallback, and
 * that keys not in the table are refused.
 */
#include "options/OptionKeys.h"

#include "options/OptionFlags.h"
#include "options/PageSetup.h"
#include "platform/Localization.h"

#include <QMetaType>
#include <QSet>

#include <gtest/gtest.h>

namespace folivo {
namespace {

QString keyOf(const OptionSpec& spec)
{
    // spec.key is held as UTF-8 data with a length, so it is converted with an explicit size.
    return QString::fromUtf8(spec.key.data(), qsizetype(spec.key.size()));
}

TEST(OptionTable, EveryKeyOnceWithAnInitialValueOfItsKind)
{
    QSet<QString> seen;
    // A duplicate is only reported, but a missing initial value stops this key's checks, because
    // typeId has no meaning on an invalid QVariant.
    for (const OptionSpec& spec : optionTable()) {
        const QString key = keyOf(spec);
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(seen.contains(key)) << "listed twice";
        seen.insert(key);
        ASSERT_TRUE(spec.initial.isValid());
        const int type = spec.initial.typeId();
        switch (spec.kind) {
        case OptionKind::Bool:
            EXPECT_EQ(type, QMetaType::Bool);
            break;
        case OptionKind::Int:
            EXPECT_EQ(type, QMetaType::Int);
            break;
        case OptionKind::Double:
            EXPECT_EQ(type, QMetaType::Double);
            break;
        case OptionKind::Dictionary:
            EXPECT_EQ(type, QMetaType::QVariantMap);
            break;
        // String, path and both archive kinds all keep their initial value as a QString.
        case OptionKind::String:
        case OptionKind::Path:
        case OptionKind::FontArchive:
        case OptionKind::ColorArchive:
            EXPECT_EQ(type, QMetaType::QString);
            break;
        }
    }
}

TEST(OptionTable, HoldsTheStoredKeysOfEveryPanel)
{
    // A sample across the panels, including the misspelt keys that settings
    // written by earlier versions carry and that must keep their spelling.
    for (const char* key : {"ColorSpaceModel",
                            "JPEGQuality",
                            "MergeFlag",
                            "PresetIndex",
                            "kCGPDFContextTitle",
                            "OverrideMetadaForDocuments",
                            "Magnification",
                            "Zoom",
                            "HideViewerWindowControls",
                            "ReqdDocLOpenPass",
                            "Acceessibility",
                            "PrsereveCreationDate",
                            "PrsereveModificaionDate",
                            "DestinationURL",
                            "WatermarkColor",
                            "SpreadsheetNumberOfPagesValue",
                            "TextFont",
                            "OpenBookmarkLevels",
                            "PDFViewSelection",
                            "TempControlState"}) {
        // Lookup uses the exact stored spelling, so correcting a misspelt entry in the table would
        // make it fail here.
        EXPECT_NE(findOption(QString::fromLatin1(key)), nullptr) << key;
    }
    EXPECT_EQ(findOption(u"NoSuchOption"), nullptr);
}

TEST(OptionTable, PasswordsLiveOnlyInTheCredentialStore)
{
    // Counts credential-store entries to show there are exactly two and that both are the
    // passwords.
    int secrets = 0;
    for (const OptionSpec& spec : optionTable()) {
        if (spec.storage != OptionStorage::CredentialStore)
            continue;
        ++secrets;
        EXPECT_TRUE(keyOf(spec) == "OpenPass" || keyOf(spec) == "PerPass")
            << keyOf(spec).toStdString();
    }
    EXPECT_EQ(secrets, 2);
}

// Keys kept in the table rather than written as qtTrId("...") at the call, so the scan of the
// sources does not see them.
TEST(OptionTable, EveryFlagHelpAndPaperDetailHasEnglishText)
{
    // A key counts as missing when localized gives nothing or hands back the key itself; flag
    // names must also be unique across all flag uses.
    QStringList missing;
    auto check = [&](const char* key) {
        const QString text = localized(key);
        if (text.isEmpty() || text == QLatin1String(key))
            missing.append(QString::fromLatin1(key));
    };
    QSet<QString> names;
    for (const FlagUse& use : optionFlags()) {
        check(use.flag->helpKey);
        EXPECT_FALSE(names.contains(use.name())) << use.name().toStdString() << " twice";
        names.insert(use.name());
    }
    for (const BuiltInPageSize& size : builtInPageSizes())
        check(size.detailKey);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

TEST(OptionTable, InitialValuesLieInTheirDomains)
{
    // Each initial value is checked against its own spec's domain for its kind.
    for (const OptionSpec& spec : optionTable())
        EXPECT_TRUE(spec.domain.contains(spec.initial, spec.kind)) << spec.name().toStdString();
}

TEST(ControlStateRecord, ReadsInitialValuesUntilSet)
{
    ControlStateRecord record;
    // A fresh record reports the initial values, quality 0.85 and encryption level -1, without
    // marking them set.
    EXPECT_DOUBLE_EQ(record.doubleValue(u"JPEGQuality"), 0.85);
    EXPECT_EQ(record.intValue(u"EncryptLevel"), -1);
    EXPECT_FALSE(record.isSet(u"JPEGQuality"));

    EXPECT_TRUE(record.setValue(u"JPEGQuality", 0.5));
    EXPECT_TRUE(record.isSet(u"JPEGQuality"));
    EXPECT_DOUBLE_EQ(record.doubleValue(u"JPEGQuality"), 0.5);

    // Reset drops the stored 0.5, so the read falls back to 0.85.
    record.reset(u"JPEGQuality");
    EXPECT_DOUBLE_EQ(record.doubleValue(u"JPEGQuality"), 0.85);
}

TEST(ControlStateRecord, RefusesKeysThatAreNotOptions)
{
    ControlStateRecord record;
    // A misspelt key is refused: setValue returns false, nothing is marked set, and value gives an
    // invalid QVariant.
    EXPECT_FALSE(record.setValue(u"JPEGQualty", 0.5));
    EXPECT_FALSE(record.isSet(u"JPEGQualty"));
    EXPECT_FALSE(record.value(u"JPEGQualty").isValid());
}

} // namespace
} // namespace folivo
