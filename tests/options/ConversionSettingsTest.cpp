/*
 * Checks how GetConversionSettings turns a ControlStateRecord of panel values into the
 * AllToPDFConversionOptions handed to the conversion engine. Each test fills a fresh record with
 * setValue, which leaves every other key at its initial value, then reads the result through
 * gather or a direct call. Page sizes and margins come out in points whatever unit the panel uses,
 * and a landscape page's fields are swapped back into portrait order. JPEG quality and
 * downsampling are limited. The call overwrites only the fields it fills, so sourceURLs and
 * destinationURL stay as the caller set them.
 */
#include "options/ConversionSettings.h"

#include "options/PageSetup.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using test::key;

// Runs the conversion on a caller-built record and fails the test if GetConversionSettings reports
// failure; the options start default-constructed, so the checks see only what the call wrote.
AllToPDFConversionOptions gather(const ControlStateRecord& controls)
{
    AllToPDFConversionOptions options;
    EXPECT_TRUE(GetConversionSettings(controls, options));
    return options;
}

TEST(ConversionSettings, InitialControlsGiveA4ImagePagesInRGB)
{
    const AllToPDFConversionOptions o = gather(ControlStateRecord());
    // Untouched page setup is A4 in millimetres converted to points: 210 × 72 / 25.4 ≈ 595.28 pt
    // wide and 297 mm ≈ 841.89 pt high, and the margins scale the same way.
    EXPECT_DOUBLE_EQ(o.customPageWidth, 210 * (72 / 25.4));
    EXPECT_DOUBLE_EQ(o.customPageHeight, 297 * (72 / 25.4));
    EXPECT_DOUBLE_EQ(o.leftMargin, 27.2 * (72 / 25.4));
    EXPECT_DOUBLE_EQ(o.bottomMargin, 31.7 * (72 / 25.4));
    EXPECT_EQ(o.orientation, 0u);
    // The comparison is exact, so the initial quality of 0.85 must reach the options with no
    // arithmetic on it.
    EXPECT_EQ(o.jpegQuality, 0.85);
    EXPECT_EQ(o.imageFormat, 4);
    EXPECT_EQ(o.imageData, ImageDataJPEG);
    EXPECT_EQ(o.colorSpaceModel, ColorModelRGB);
    EXPECT_EQ(o.imagePageSizeOption, PageFollowsImage);
    EXPECT_EQ(o.downsampleResolution, 0);
    EXPECT_EQ(o.scalePercent, 100);
    EXPECT_FALSE(o.saveAsSinglePDF);
    EXPECT_FALSE(o.addBookmarkPerSource);
    EXPECT_FALSE(o.centerHorizontally);
    EXPECT_FALSE(o.centerVertically);
    EXPECT_EQ(o.progressCallback, nullptr);
    EXPECT_TRUE(o.sourceURLs.isEmpty());
    // Only the creator: empty metadata fields write no entry.
    const DocumentAttributes onlyCreator{
        {}, {}, {}, {}, QStringLiteral("Velturn Folivo ") + QCoreApplication::applicationVersion()};
    // The title is compared with onlyCreator's empty first field, so it must be empty too; only
    // the creator, built from a fixed name and the running application's version, is filled.
    EXPECT_EQ(o.pdfDocumentAttributes.title, onlyCreator.title);
    EXPECT_TRUE(o.pdfDocumentAttributes.author.isEmpty());
    EXPECT_TRUE(o.pdfDocumentAttributes.subject.isEmpty());
    EXPECT_TRUE(o.pdfDocumentAttributes.keywords.isEmpty());
    EXPECT_EQ(o.pdfDocumentAttributes.creator, onlyCreator.creator);
}

TEST(ConversionSettings, LandscapeReadsTheExchangedFields)
{
    // A landscape page setup shows A4 turned: 297 wide, 210 high.
    ControlStateRecord controls;
    // The panel holds a turned A4 as orientation 1 with width 297 and height 210; the options must
    // still get 210 mm wide and 297 mm high in points, with the turn carried only by orientation.
    controls.setValue(key(keys::PageSetupOrientationOption), 1);
    controls.setValue(key(keys::PageWidth), 297.0);
    controls.setValue(key(keys::PageHeight), 210.0);
    const AllToPDFConversionOptions o = gather(controls);
    EXPECT_DOUBLE_EQ(o.customPageWidth, 210 * (72 / 25.4));
    EXPECT_DOUBLE_EQ(o.customPageHeight, 297 * (72 / 25.4));
    EXPECT_EQ(o.orientation, 1u);
}

TEST(ConversionSettings, UnitsConvertWithTheirFactors)
{
    // Each pair is a unit code and its points-per-unit factor: 10 inches give 720 pt, 10 cm about
    // 283.46 pt, and code 42, which names no unit, leaves values unscaled.
    const std::pair<int, double> cases[] = {
        {UnitInches, 72.0},
        {UnitCentimetres, (72 / 2.54)},
        {UnitPoints, 1.0},
        {42, 1.0}, // an unknown unit counts as points
    };
    for (const auto& [unit, factor] : cases) {
        ControlStateRecord controls;
        controls.setValue(key(keys::PageSizeUnit), unit);
        controls.setValue(key(keys::PageWidth), 10.0);
        controls.setValue(key(keys::TopMargin), 0.5);
        const AllToPDFConversionOptions o = gather(controls);
        // The margin uses the same factor as the page size, so 0.5 in becomes 36 pt.
        EXPECT_DOUBLE_EQ(o.customPageWidth, 10 * factor) << unit;
        EXPECT_DOUBLE_EQ(o.topMargin, 0.5 * factor) << unit;
    }
}

TEST(ConversionSettings, QualityIsCappedAndDownsamplingTakenOnlyWhenTicked)
{
    struct Case {
        double quality;
        int downsampleState;
        int downsampleValue;
        double expectedQuality;
        qint64 expectedResolution;
    };
    // Quality above 0.99 is cut to 0.99 (both 1.0 and 0.995 give 0.99), while 0.0 passes
    // unchanged. A resolution is taken only when the state is 1 and the value is positive, so
    // state 0 with 300, or state 1 with -20 or 0, all give 0.
    const Case cases[] = {
        {1.0, 0, 300, 0.99, 0}, {0.5, 1, 300, 0.5, 300},  {0.99, 1, -20, 0.99, 0},
        {0.0, 1, 0, 0.0, 0},    {0.995, 1, 72, 0.99, 72},
    };
    for (const Case& c : cases) {
        ControlStateRecord controls;
        controls.setValue(key(keys::JPEGQuality), c.quality);
        controls.setValue(key(keys::DownSampleState), c.downsampleState);
        controls.setValue(key(keys::DownSampleValue), c.downsampleValue);
        const AllToPDFConversionOptions o = gather(controls);
        EXPECT_EQ(o.jpegQuality, c.expectedQuality) << c.quality;
        EXPECT_EQ(o.downsampleResolution, c.expectedResolution)
            << c.downsampleState << " " << c.downsampleValue;
    }
}

TEST(ConversionSettings, ImageOptionsCentringMetadataAndTheCallback)
{
    // Stub progress receiver that never cancels; only its address matters, to see that it is
    // stored as progressCallback.
    struct Progress : ProgressCallbackInfo {
        void reportStatus(int) override {}
        bool isConversionCancelled() override { return false; }
    } progress;
    ControlStateRecord controls;
    controls.setValue(key(keys::ColorSpaceModel), ColorModelGray);
    controls.setValue(key(keys::ImageDataOption), ImageDataKeepOriginal);
    controls.setValue(key(keys::ImagePageSizeOption), PageFromPageSetup);
    controls.setValue(key(keys::PageSetupCenterAlignVertically), true);
    controls.setValue(key(keys::MergeFlag), true);
    controls.setValue(key(keys::MetadataTitle), QStringLiteral("T"));
    controls.setValue(key(keys::MetadataKeywords), QStringLiteral("k1, k2"));
    // Taken whether or not the override is ticked.
    controls.setValue(key(keys::OverrideMetadataForDocuments), false);
    AllToPDFConversionOptions o;
    o.sourceURLs = {SourceItem{{key(item::FileType), 1}}};
    o.destinationURL = QUrl::fromLocalFile(QStringLiteral("/x.pdf"));
    // The same options object is filled twice, so the second call must overwrite the colour model
    // set by the first.
    GetConversionSettings(controls, o, &progress);
    EXPECT_EQ(o.colorSpaceModel, ColorModelGray);

    // The stored Keep tag is the engine's own model.
    controls.setValue(key(keys::ColorSpaceModel), kKeepColorModelTag);
    GetConversionSettings(controls, o, &progress);
    EXPECT_EQ(o.colorSpaceModel, ColorModelKeep);
    EXPECT_EQ(o.imageData, ImageDataKeepOriginal);
    EXPECT_EQ(o.imagePageSizeOption, PageFromPageSetup);
    // Only vertical centring was set, so horizontal stays at its initial false; MergeFlag is what
    // turns on saveAsSinglePDF.
    EXPECT_FALSE(o.centerHorizontally);
    EXPECT_TRUE(o.centerVertically);
    EXPECT_TRUE(o.saveAsSinglePDF);
    EXPECT_EQ(o.progressCallback, &progress);
    // Title and keywords arrive even though OverrideMetadataForDocuments is false, and the unset
    // author stays empty.
    EXPECT_EQ(o.pdfDocumentAttributes.title, QStringLiteral("T"));
    EXPECT_EQ(o.pdfDocumentAttributes.keywords, QStringLiteral("k1, k2"));
    EXPECT_TRUE(o.pdfDocumentAttributes.author.isEmpty());
    // What the driver set stays.
    EXPECT_EQ(o.sourceURLs.size(), 1);
    EXPECT_EQ(o.destinationURL, QUrl::fromLocalFile(QStringLiteral("/x.pdf")));
}

} // namespace
} // namespace folivo
