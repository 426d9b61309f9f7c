/*
 * Checks the translation catalogues. Every qtTrId key found in the program's sources must have
 * English text, an unknown key comes back as itself, and plural forms and arguments format as
 * expected. catalogueFiles and installCatalogues are tested on a separate sample set: English
 * catalogues first, then the best match for the locale, and a partial catalogue falls back to
 * English key by key.
 */
#include "platform/Localization.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace folivo {
namespace {

// Every key the program looks up, found by reading the sources the way a
// translator's tool would.
QSet<QString> keysUsedInSources()
{
    // Captures the first string literal passed to qtTrId; keys built at run time or passed through
    // variables are not found by this scan.
    static const QRegularExpression lookup(QStringLiteral(R"(qtTrId\(\s*"([^"]+)\")"));
    QSet<QString> keys;
    // The source-directory macro is pasted onto "/src", so the scan reads the source tree, not the
    // built program.
    QDirIterator it(QStringLiteral(FOLIVO_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // Unreadable files are skipped silently; the non-empty check in the test catches a scan
        // that finds nothing at all.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto& match : lookup.globalMatch(text))
            keys.insert(match.captured(1));
    }
    return keys;
}

TEST(Localization, EveryKeyUsedInTheCodeHasEnglishText)
{
    const QSet<QString> keys = keysUsedInSources();
    ASSERT_FALSE(keys.isEmpty()) << "no qtTrId lookups found; is the source scan broken?";
    // Asked of the English catalogues themselves: a text may well be its own key ("Export").
    std::vector<std::unique_ptr<QTranslator>> english;
    for (const QString& file :
         catalogueFiles(QStringLiteral(":/i18n"), QLocale(QLocale::English))) {
        english.push_back(std::make_unique<QTranslator>());
        ASSERT_TRUE(english.back()->load(file)) << file.toStdString();
    }
    QStringList missing;
    for (const QString& key : keys) {
        const QByteArray id = key.toUtf8();
        // A key counts as present when any English catalogue returns non-empty text for it; the
        // null context is the one the id lookup uses.
        const bool found = std::any_of(english.begin(), english.end(), [&](const auto& catalogue) {
            return !catalogue->translate(nullptr, id.constData()).isEmpty();
        });
        if (!found)
            missing.append(key);
    }
    // Sorting makes the failure message stable from run to run.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty())
        << "keys without English text: " << missing.join(QStringLiteral(", ")).toStdString();
}

TEST(Localization, UnknownKeyFallsBackToTheKeyItself)
{
    EXPECT_EQ(localized("NoSuchKeyAnywhere"), QStringLiteral("NoSuchKeyAnywhere"));
    // A known key returns its English text instead of the key.
    EXPECT_EQ(localized("OkButtonString"), QStringLiteral("OK"));
}

TEST(Localization, FormatStringsTakeTheirArguments)
{
    // Counts take the language's plural forms: English has one for 1 and one for the rest.
    EXPECT_EQ(qtTrId("TotalImageString", 0), QStringLiteral("0 files"));
    EXPECT_EQ(qtTrId("TotalImageString", 1), QStringLiteral("1 file"));
    EXPECT_EQ(qtTrId("TotalImageString", 3), QStringLiteral("3 files"));
    // ExportingOne takes three arguments in order: current number, total, file name.
    EXPECT_EQ(localized("ExportingOne").arg(2).arg(5).arg(QStringLiteral("a.jpg")),
              QStringLiteral("Exporting 2 of 5 a.jpg"));
}

// Catalogues "sample" (English, German with one key of two, Portuguese and Brazilian
// Portuguese) and "other" (English only), compiled by the build like the program's own.
const QString kSampleCatalogues = QStringLiteral(FOLIVO_TEST_CATALOGUES);

TEST(Localization, LoadsTheCatalogueOfTheLocaleAfterEnglish)
{
    // English catalogues of every domain come first, then the best match for the locale: de_AT
    // falls back to de, pt_BR takes its own file while pt_PT takes plain pt, and ja_JP, with no
    // catalogue, gets English only.
    const struct {
        const char* locale;
        QStringList files;
    } cases[] = {
        {"en_GB", {"other_en.qm", "sample_en.qm"}},
        {"de_DE", {"other_en.qm", "sample_en.qm", "sample_de.qm"}},
        {"de_AT", {"other_en.qm", "sample_en.qm", "sample_de.qm"}},
        {"pt_BR", {"other_en.qm", "sample_en.qm", "sample_pt_BR.qm"}},
        {"pt_PT", {"other_en.qm", "sample_en.qm", "sample_pt.qm"}},
        {"ja_JP", {"other_en.qm", "sample_en.qm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QStringList names;
        for (const QString& file :
             catalogueFiles(kSampleCatalogues, QLocale(QLatin1String(c.locale))))
            names.append(QFileInfo(file).fileName());
        EXPECT_EQ(names, c.files);
    }
}

TEST(Localization, APartialCatalogueFallsBackToEnglishKeyByKey)
{
    const QList<QTranslator*> installed =
        installCatalogues(kSampleCatalogues, QLocale(QStringLiteral("de_DE")));
    // Three translators: other_en, sample_en and sample_de.
    EXPECT_EQ(installed.size(), 3);
    EXPECT_EQ(qtTrId("SampleGreeting"), QStringLiteral("Hallo"));
    // The German catalogue lacks this key, so the English one installed before it answers.
    EXPECT_EQ(qtTrId("SampleFarewell"), QStringLiteral("Goodbye"));
    EXPECT_EQ(qtTrId("SampleOther"), QStringLiteral("Other"));
    // Removing and then deleting each translator undoes the install; the last check confirms the
    // key comes back untranslated.
    for (QTranslator* translator : installed) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    EXPECT_EQ(qtTrId("SampleGreeting"), QStringLiteral("SampleGreeting"));
}

} // namespace
} // namespace folivo
