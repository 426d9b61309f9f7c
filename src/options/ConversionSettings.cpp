/*
 * Copies the option controls' page, image and metadata values into the engine's conversion record.
 * Page lengths are converted to points, and the fields the controls don't set get fixed values.
 * Each value is read by key through key(), in one pass with no state kept between calls.
 */
#include "options/ConversionSettings.h"

#include "base/ApplicationInfo.h"
#include "options/PageSetup.h"

#include <algorithm>

namespace folivo {

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// The keep tag maps to ColorModelKeep; any other tag is already the model's value and passes
// through.
int colorModelFromTag(int tag)
{
    return tag == kKeepColorModelTag ? int(ColorModelKeep) : tag;
}

} // namespace

QString conversionCreatorString()
{
    return QStringLiteral("Velturn Folivo %1").arg(applicationVersion());
}

bool GetConversionSettings(const ControlStateRecord& controls, AllToPDFConversionOptions& options,
                           ProgressCallbackInfo* progressCallback)
{
    options.progressCallback = progressCallback;
    options.saveAsSinglePDF = controls.boolValue(key(keys::MergeFlag));
    options.applyTextAttributesToRichText = false;
    options.addBookmarkPerSource = false;

    // A factor below 1 is raised to 1, so the lengths are then taken as they stand.
    const double factor =
        std::max(1.0, GetSizeTypeFactor(controls.intValue(key(keys::PageSizeUnit))));
    const bool landscape = controls.intValue(key(keys::PageSetupOrientationOption)) == 1;
    const double widthField = controls.doubleValue(key(keys::PageWidth));
    const double heightField = controls.doubleValue(key(keys::PageHeight));
    // Example: landscape with fields 297 wide and 210 high gives a page 210 wide and 297 high. The
    // margins are not exchanged.
    options.customPageWidth = (landscape ? heightField : widthField) * factor;
    options.customPageHeight = (landscape ? widthField : heightField) * factor;
    options.leftMargin = controls.doubleValue(key(keys::LeftMargin)) * factor;
    options.rightMargin = controls.doubleValue(key(keys::RightMargin)) * factor;
    options.topMargin = controls.doubleValue(key(keys::TopMargin)) * factor;
    options.bottomMargin = controls.doubleValue(key(keys::BottomMargin)) * factor;
    options.orientation = landscape ? 1 : 0;

    // A quality of 1.0 becomes 0.99; lower values pass unchanged, with no lower bound applied
    // here.
    options.jpegQuality = std::min(0.99, controls.doubleValue(key(keys::JPEGQuality)));
    options.imageFormat = kImageFormatJPEG;
    options.imageData = controls.intValue(key(keys::ImageDataOption));
    options.colorSpaceModel = colorModelFromTag(controls.intValue(key(keys::ColorSpaceModel)));
    options.imagePageSizeOption = controls.intValue(key(keys::ImagePageSizeOption));
    // When the box isn't ticked, downsampleResolution keeps whatever the record held before.
    if (controls.intValue(key(keys::DownSampleState)) == 1)
        options.downsampleResolution = std::max(0, controls.intValue(key(keys::DownSampleValue)));
    options.scalePercent = 100;
    options.centerHorizontally = controls.boolValue(key(keys::PageSetupCenterAlignHorizontally));
    options.centerVertically = controls.boolValue(key(keys::PageSetupCenterAlignVertically));

    DocumentAttributes& attributes = options.pdfDocumentAttributes;
    attributes.title = controls.stringValue(key(keys::MetadataTitle));
    attributes.author = controls.stringValue(key(keys::MetadataAuthor));
    attributes.subject = controls.stringValue(key(keys::MetadataSubject));
    attributes.keywords = controls.stringValue(key(keys::MetadataKeywords));
    // The creator comes from conversionCreatorString, not from a control.
    attributes.creator = conversionCreatorString();
    options.textAttributes = QVariantMap();
    return true;
}

} // namespace folivo
