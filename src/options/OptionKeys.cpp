#include "options/OptionKeys.h"

#include <QHash>

namespace folivo {

namespace {

using K = OptionKind;
using P = OptionPanel;

std::vector<OptionSpec> buildTable()
{
    const auto pref = OptionStorage::Preferences;
    const auto secret = OptionStorage::CredentialStore;
    const auto none = OptionStorage::NotStored;
    return {
        // The main window.
        {keys::MergeFlag, K::Bool, false, P::MainWindow, pref},

        // Image Options. Colour model tags: 1 RGB, 2 CMYK, 3 grey (0 keeps the
        // source's family, reachable from the CLI only).
        {keys::ColorSpaceModel, K::Int, 1, P::ImageOptions, pref},
        {keys::JPEGQuality, K::Double, 0.85, P::ImageOptions, pref},
        {keys::ImagePageSizeOption, K::Int, 0, P::ImageOptions, pref},
        {keys::DownSampleState, K::Int, 0, P::ImageOptions, pref},
        {keys::DownSampleValue, K::Int, 150, P::ImageOptions, pref},

        // Page Setup: item 3 of the size list is A4; orientation 0 portrait, 1 landscape.
        {keys::PresetIndex, K::Int, 3, P::PageSetup, pref},
        {keys::PageSetupOrientationOption, K::Int, 0, P::PageSetup, pref},
        {keys::PageSetupCenterAlignHorizontally, K::Bool, false, P::PageSetup, pref},
        {keys::PageSetupCenterAlignVertically, K::Bool, false, P::PageSetup, pref},
        // The page fields, in the unit of PageSizeUnit (3 inches, 4 centimetres, 5
        // millimetres, 6 points), start as A4; they survive a restart only as a preset.
        {keys::PageSizeUnit, K::Int, 5, P::PageSetup, none},
        {keys::PageWidth, K::Double, 210.0, P::PageSetup, none},
        {keys::PageHeight, K::Double, 297.0, P::PageSetup, none},
        {keys::LeftMargin, K::Double, 27.2, P::PageSetup, none},
        {keys::TopMargin, K::Double, 25.4, P::PageSetup, none},
        {keys::RightMargin, K::Double, 27.2, P::PageSetup, none},
        {keys::BottomMargin, K::Double, 31.7, P::PageSetup, none},

        // Metadata.
        {keys::MetadataTitle, K::String, QString(), P::Metadata, pref},
        {keys::MetadataAuthor, K::String, QString(), P::Metadata, pref},
        {keys::MetadataSubject, K::String, QString(), P::Metadata, pref},
        {keys::MetadataKeywords, K::String, QString(), P::Metadata, pref},
        {keys::OverrideMetadaForDocuments, K::Bool, false, P::Metadata, pref},

        // Initial View: page mode 0 none; layout 1 single page; magnification item
        // 0 the viewer's default (-1 a typed zoom); opening page one-based.
        {keys::InitialView, K::Int, 0, P::InitialView, pref},
        {keys::PageLayout, K::Int, 1, P::InitialView, pref},
        {keys::Magnification, K::Int, 0, P::InitialView, pref},
        {keys::Zoom, K::Int, 100, P::InitialView, pref},
        {keys::InitialPage, K::Int, 1, P::InitialView, pref},

        // User Interface.
        {keys::ResizeWindowToInitialPage, K::Bool, false, P::UserInterface, pref},
        {keys::OpenInFullScreenMode, K::Bool, false, P::UserInterface, pref},
        {keys::CenterWindow, K::Bool, false, P::UserInterface, pref},
        {keys::DisplayPDFDocumentTitle, K::Bool, false, P::UserInterface, pref},
        {keys::HideViewerMenubar, K::Bool, false, P::UserInterface, pref},
        {keys::HideViewerToolbar, K::Bool, false, P::UserInterface, pref},
        {keys::HideViewerWindowControls, K::Bool, false, P::UserInterface, pref},

        // Security: level -1 is no encryption. Without a permissions password
        // everything is allowed: printing 2 full, changes 4 any.
        {keys::EncryptLevel, K::Int, -1, P::Security, pref},
        {keys::Printing, K::Int, 2, P::Security, pref},
        {keys::Changes, K::Int, 4, P::Security, pref},
        {keys::EncryptMetadata, K::Bool, true, P::Security, pref},
        {keys::ReqdDocLOpenPass, K::Bool, false, P::Security, pref},
        {keys::ReqdPerPass, K::Bool, false, P::Security, pref},
        {keys::Extraction, K::Bool, true, P::Security, pref},
        {keys::Acceessibility, K::Bool, true, P::Security, pref},
        {keys::OpenPass, K::String, QString(), P::Security, secret},
        {keys::PerPass, K::String, QString(), P::Security, secret},

        // The PDF/A-1a output flag of a panel this edition does not show.
        {keys::PDFA1A, K::Bool, false, P::PdfA, pref},

        // Destination Path: 0 ask at every export, 1 fixed folder, 2 beside the source.
        {keys::DestinationURL, K::Path, QString(), P::DestinationPath, pref},
        {keys::DestinationPathOption, K::Int, 0, P::DestinationPath, pref},
        {keys::DestinationPathMaintainDir, K::Bool, false, P::DestinationPath, pref},
        {keys::DestinationPathOverwriteExistingFile, K::Bool, false, P::DestinationPath, pref},
        {keys::DestinationPathKeepExtensionInFileName, K::Bool, false, P::DestinationPath, pref},
        {keys::DoNotShowSuccessAlert, K::Bool, false, P::DestinationPath, pref},
        {keys::PrsereveCreationDate, K::Bool, false, P::DestinationPath, pref},
        {keys::PrsereveModificaionDate, K::Bool, false, P::DestinationPath, pref},

        // Document options (not shown).
        {"IsAddStream", K::Bool, false, P::HiddenDocumentOptions},
        {"UseTaggedPDF", K::Bool, false, P::HiddenDocumentOptions},
        {"ExportFormFields", K::Bool, false, P::HiddenDocumentOptions},
        {"FormsType", K::Int, 0, P::HiddenDocumentOptions},
        {"AllowDuplicateFieldNames", K::Bool, false, P::HiddenDocumentOptions},
        {"ExportBookmarks", K::Bool, true, P::HiddenDocumentOptions},
        {"ExportNotes", K::Bool, false, P::HiddenDocumentOptions},
        {"ExportNotesPages", K::Bool, false, P::HiddenDocumentOptions},
        {"ExportHiddenSlides", K::Bool, false, P::HiddenDocumentOptions},
        {"IsSkipEmptyPages", K::Bool, false, P::HiddenDocumentOptions},
        {"DocCompressionType", K::Int, 0, P::HiddenDocumentOptions},
        {"Quality", K::Double, 0.9, P::HiddenDocumentOptions},
        {"ReduceImageResolution", K::Bool, false, P::HiddenDocumentOptions},
        {"MaxImageResolution", K::Int, 300, P::HiddenDocumentOptions},
        {"SignWithWatermark", K::Bool, false, P::HiddenDocumentOptions},
        {"Watermark", K::String, QString(), P::HiddenDocumentOptions},
        {"WatermarkOpacity", K::Double, 0.5, P::HiddenDocumentOptions},
        {"WatermarkRotation", K::Int, 45, P::HiddenDocumentOptions},
        {"WatermarkColor", K::ColorArchive, QStringLiteral("#ff808080"), P::HiddenDocumentOptions},

        // Spreadsheet options (not shown).
        {"OverrideSpreadsheetPageSetup", K::Bool, false, P::HiddenSpreadsheet},
        {"OverrideSpreadsheetPrintSettings", K::Bool, false, P::HiddenSpreadsheet},
        {"SpreadsheetColumnRowHeading", K::Bool, false, P::HiddenSpreadsheet},
        {"SpreadsheetGridlines", K::Bool, false, P::HiddenSpreadsheet},
        {"OverrideSpreadsheetPageOrder", K::Bool, false, P::HiddenSpreadsheet},
        {"SpreadsheetFirstPageNumberOption", K::Bool, false, P::HiddenSpreadsheet},
        {"OverrideSpreadsheetScale", K::Bool, false, P::HiddenSpreadsheet},
        {"SpreadsheetPageOrderOptions", K::Int, 0, P::HiddenSpreadsheet},
        {"SpreadsheetScalingModeValue", K::Int, 0, P::HiddenSpreadsheet},
        {"SpreadsheetFirstPageNumberValue", K::String, QStringLiteral("1"), P::HiddenSpreadsheet},
        {"SpreadsheetScaleFactorValue", K::String, QStringLiteral("100"), P::HiddenSpreadsheet},
        {"SpreadsheetWidthInPagesValue", K::String, QStringLiteral("1"), P::HiddenSpreadsheet},
        {"SpreadsheetHeightInPagesValue", K::String, QStringLiteral("1"), P::HiddenSpreadsheet},
        {"SpreadsheetNumberOfPagesValue", K::String, QStringLiteral("1"), P::HiddenSpreadsheet},

        // Plain text options (not shown).
        {"TextFont", K::FontArchive, QString(), P::HiddenPlainText},
        {"TextFontColor", K::ColorArchive, QStringLiteral("#ff000000"), P::HiddenPlainText},

        // Parts of the User Interface panel this edition leaves out.
        {"UseTransitionEffects", K::Bool, false, P::HiddenUserInterface},
        {"BookmarkLevels", K::Int, 0, P::HiddenUserInterface},
        {"OpenBookmarkLevels", K::String, QString(), P::HiddenUserInterface},

        // Links (not shown).
        {"ExportBookmarksToPDFDestination", K::Bool, false, P::HiddenLinks},
        {"ConvertDocRefToPDFTargets", K::Bool, false, P::HiddenLinks},
        {"ExportLinksRelativeFsys", K::Bool, false, P::HiddenLinks},
        {"PDFViewSelection", K::Int, 0, P::HiddenLinks},

        // Control states remembered while the PDF/A-1a flag forces them.
        {keys::TempControlState, K::Dictionary, QVariantMap(), P::Controller},
    };
}

} // namespace

const std::vector<OptionSpec>& optionTable()
{
    static const std::vector<OptionSpec> table = buildTable();
    return table;
}

const OptionSpec* findOption(QStringView key)
{
    static const QHash<QString, const OptionSpec*> index = [] {
        QHash<QString, const OptionSpec*> byKey;
        for (const OptionSpec& spec : optionTable())
            byKey.insert(QString::fromUtf8(spec.key.data(), qsizetype(spec.key.size())), &spec);
        return byKey;
    }();
    return index.value(key.toString(), nullptr);
}

QVariant ControlStateRecord::value(QStringView key) const
{
    const auto found = m_values.constFind(key.toString());
    if (found != m_values.constEnd())
        return *found;
    const OptionSpec* spec = findOption(key);
    return spec ? spec->initial : QVariant();
}

bool ControlStateRecord::setValue(QStringView key, const QVariant& value)
{
    if (!findOption(key))
        return false;
    m_values.insert(key.toString(), value);
    return true;
}

bool ControlStateRecord::isSet(QStringView key) const
{
    return m_values.contains(key.toString());
}

void ControlStateRecord::reset(QStringView key)
{
    m_values.remove(key.toString());
}

} // namespace folivo
