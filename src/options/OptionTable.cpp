#include "finishing/OptionValues.h"
#include "options/OptionKeys.h"

namespace folivo {

namespace {

using K = OptionKind;
using P = OptionPanel;
using F = FlagForm;

OptionDomain values(std::vector<int> allowed)
{
    OptionDomain domain;
    domain.values = std::move(allowed);
    return domain;
}

// The same for an option that stores a typed value's tag.
template <typename Tag> OptionDomain values(std::initializer_list<Tag> allowed)
{
    std::vector<int> numbers;
    for (const Tag tag : allowed)
        numbers.push_back(int(tag));
    return values(std::move(numbers));
}

OptionDomain range(std::optional<double> min, std::optional<double> max = std::nullopt)
{
    OptionDomain domain;
    domain.min = min;
    domain.max = max;
    return domain;
}

// A switch that ticks (or unticks) its own box.
OptionFlag toggle(std::string_view name, const char* helpKey, bool state = true)
{
    return {name, F::Switch, {}, helpKey, {{"", state}}};
}

// The words of a pop-up, each giving its own item's tag to the option.
std::vector<FlagWord> tags(std::initializer_list<std::pair<std::string_view, int>> words)
{
    std::vector<FlagWord> list;
    for (const auto& [word, tag] : words)
        list.push_back({word, {{"", tag}}});
    return list;
}

// A pop-up of typed values whose every item has a word: the words, and the tags as its domain.
struct Choices {
    std::vector<FlagWord> words;
    OptionDomain domain;
};

template <typename Tag>
Choices choices(std::initializer_list<std::pair<std::string_view, Tag>> words)
{
    Choices result;
    std::vector<int> numbers;
    for (const auto& [word, tag] : words) {
        result.words.push_back({word, {{"", int(tag)}}});
        numbers.push_back(int(tag));
    }
    result.domain = values(std::move(numbers));
    return result;
}

// The table is laid out as a table: one option a line or two, its flags beside it.
// clang-format off
std::vector<OptionSpec> buildTable()
{
    const auto pref = OptionStorage::Preferences;
    const auto secret = OptionStorage::CredentialStore;
    const auto none = OptionStorage::NotStored;
    const auto always = WriteRule::Always;
    const OptionDomain any;
    const std::optional<OptionDomain> asDomain;
    using Level = EncryptionLevel;
    using Print = PrintLevel;
    using Change = ChangeLevel;
    using Destination = DestinationChoice;
    const Permissions allowed = initialPermissions(false);
    // The Security pop-ups, whose every item has a flag word.
    const Choices levels = choices<Level>({{"none", Level::None}, {"rc4-128", Level::Rc4_128},
        {"aes-128", Level::Aes128}, {"aes-256-r5", Level::Aes256R5}, {"aes-256", Level::Aes256}});
    const Choices printing = choices<Print>({{"none", Print::None}, {"low", Print::LowResolution},
        {"full", Print::Full}});
    const Choices changes = choices<Change>({{"none", Change::None}, {"form", Change::FormFilling},
        {"annotate", Change::Annotating}, {"assembly", Change::PageAssembly}, {"any", Change::Any}});
    return {
        // The main window. folivo-cli merges with -o. The add dialog opens where it was
        // last used.
        {keys::MergeFlag, K::Bool, false, P::MainWindow, pref},
        {keys::OpenDialogDirectory, K::Path, QString(), P::MainWindow, pref, any, asDomain, WriteRule::RemovedWhenEmpty},
        // The merged file's save panel: the later files' bookmarks merged, each file's under
        // its name. folivo-cli takes them with --settings; its own flags start from off.
        {keys::MergeBookmarks, K::Bool, true, P::MainWindow, pref},
        {keys::GroupBookmarks, K::Bool, false, P::MainWindow, pref},

        // Image Options. Colour model tags: 1 RGB, 2 CMYK, 3 grey, kKeepColorModelTag the
        // image's own family.
        {keys::ColorSpaceModel, K::Int, 1, P::ImageOptions, pref, values({1, 2, 3, kKeepColorModelTag}), asDomain, always,
         {{"color", F::Word, "MODEL", "CliHelpColor", {},
           tags({{"keep", kKeepColorModelTag}, {"rgb", 1}, {"cmyk", 2}, {"gray", 3}, {"grey", 3}})}}},
        // Page images as JPEGs at the quality below (0), or the original data where possible
        // and lossless otherwise (1).
        {keys::ImageDataOption, K::Int, 0, P::ImageOptions, pref, values({0, 1}), asDomain, always,
         {{"image-data", F::Word, "KIND", "CliHelpImageData", {}, tags({{"jpeg", 0}, {"original", 1}})}}},
        // The slider runs from 0 to 1; a stored 0 is not a quality anyone chose.
        {keys::JPEGQuality, K::Double, 0.85, P::ImageOptions, pref, range(0, 1), OptionDomain{0, 1, true}, always,
         {{"quality", F::Number, "Q", "CliHelpQuality"}}},
        {keys::ImagePageSizeOption, K::Int, 0, P::ImageOptions, pref, values({0, 1}), asDomain, always,
         {{"page", F::Word, "KIND", "CliHelpPage", {}, tags({{"image", 0}, {"setup", 1}})}}},
        {keys::DownSampleState, K::Int, 0, P::ImageOptions, pref},
        {keys::DownSampleValue, K::Int, 150, P::ImageOptions, pref, range(1), any, always,
         {{"downsample", F::Number, "DPI", "CliHelpDownsample", {{keys::DownSampleState, 1}}}}},

        // Page Setup: item 3 of the size list is A4; orientation 0 portrait, 1 landscape.
        {keys::PresetIndex, K::Int, 3, P::PageSetup, pref, any, asDomain, always,
         {{"paper", F::Deferred, "NAME|WxH", "CliHelpPaper"}}},
        {keys::PageSetupOrientationOption, K::Int, 0, P::PageSetup, pref, values({0, 1}), any, always,
         {{"landscape", F::Switch, {}, "CliHelpLandscape", {{"", 1}}}}},
        {keys::PageSetupCenterAlignHorizontally, K::Bool, false, P::PageSetup, pref, any, asDomain, always,
         {{"center", F::Word, "AXES", "CliHelpCenter", {},
           {{"h", {{"", true}, {keys::PageSetupCenterAlignVertically, false}}},
            {"v", {{"", false}, {keys::PageSetupCenterAlignVertically, true}}},
            {"both", {{"", true}, {keys::PageSetupCenterAlignVertically, true}}}}}}},
        {keys::PageSetupCenterAlignVertically, K::Bool, false, P::PageSetup, pref},
        // The page fields, in the unit of PageSizeUnit (3 inches, 4 centimetres, 5
        // millimetres, 6 points), start as A4; they survive a restart only as a preset.
        {keys::PageSizeUnit, K::Int, 5, P::PageSetup, none, values({3, 4, 5, 6}), asDomain, always,
         {{"unit", F::Word, "UNIT", "CliHelpUnit", {}, tags({{"in", 3}, {"cm", 4}, {"mm", 5}, {"pt", 6}})}}},
        {keys::PageWidth, K::Double, 210.0, P::PageSetup, none, OptionDomain{0, {}, true}},
        {keys::PageHeight, K::Double, 297.0, P::PageSetup, none, OptionDomain{0, {}, true}},
        {keys::LeftMargin, K::Double, 27.2, P::PageSetup, none, range(0), asDomain, always,
         {{"margins", F::Deferred, "L,T,R,B", "CliHelpMargins"}}},
        {keys::TopMargin, K::Double, 25.4, P::PageSetup, none, range(0)},
        {keys::RightMargin, K::Double, 27.2, P::PageSetup, none, range(0)},
        {keys::BottomMargin, K::Double, 31.7, P::PageSetup, none, range(0)},

        // Metadata. A field given on the command line replaces the sources' own.
        {keys::MetadataTitle, K::String, QString(), P::Metadata, pref, any, asDomain, always,
         {{"title", F::Text, "TEXT", "CliHelpTitle", {{keys::OverrideMetadataForDocuments, true}}}}},
        {keys::MetadataAuthor, K::String, QString(), P::Metadata, pref, any, asDomain, always,
         {{"author", F::Text, "TEXT", "CliHelpAuthor", {{keys::OverrideMetadataForDocuments, true}}}}},
        {keys::MetadataSubject, K::String, QString(), P::Metadata, pref, any, asDomain, always,
         {{"subject", F::Text, "TEXT", "CliHelpSubject", {{keys::OverrideMetadataForDocuments, true}}}}},
        {keys::MetadataKeywords, K::String, QString(), P::Metadata, pref, any, asDomain, always,
         {{"keywords", F::Text, "TEXT", "CliHelpKeywords", {{keys::OverrideMetadataForDocuments, true}}}}},
        {keys::OverrideMetadataForDocuments, K::Bool, false, P::Metadata, pref},

        // Initial View: page mode 0 none; layout 1 single page; magnification item 0 the
        // viewer's default; opening page one-based.
        {keys::InitialView, K::Int, 0, P::InitialView, pref, values({0, 1, 2, 3, 4, 5}), any, always,
         {{"page-mode", F::Word, "MODE", "CliHelpPageMode", {},
           tags({{"none", 0}, {"outlines", 1}, {"thumbs", 2}, {"attachments", 3}, {"layers", 4},
                 {"fullscreen", 5}})}}},
        {keys::PageLayout, K::Int, 1, P::InitialView, pref, values({0, 1, 2, 3, 4, 5, 6}), any, always,
         {{"layout", F::Word, "LAYOUT", "CliHelpLayout", {},
           tags({{"single", 1}, {"one-column", 2}, {"two-page-left", 3}, {"two-column-left", 4},
                 {"two-page-right", 5}, {"two-column-right", 6}})}}},
        {keys::Magnification, K::Int, 0, P::InitialView, pref},
        // A number is a typed zoom; the words pick the fixed magnifications.
        {keys::Zoom, K::Int, 100, P::InitialView, pref, range(kMinZoomPercent, kMaxZoomPercent), any,
         WriteRule::OnlyWithTypedZoom,
         {{"magnification", F::WordOrNumber, "ZOOM", "CliHelpMagnification", {{keys::Magnification, kTypedMagnification}},
           {{"default", {{keys::Magnification, 0}}}, {"actual", {{keys::Magnification, 1}}},
            {"fit", {{keys::Magnification, 2}}}, {"fit-width", {{keys::Magnification, 3}}},
            {"fit-height", {{keys::Magnification, 4}}}, {"fit-visible", {{keys::Magnification, 5}}}}}}},
        {keys::InitialPage, K::Int, 1, P::InitialView, pref, range(1), any, WriteRule::OnlyAboveZero,
         {{"open-page", F::Number, "N", "CliHelpOpenPage"}}},

        // User Interface.
        {keys::ResizeWindowToInitialPage, K::Bool, false, P::UserInterface, pref, any, asDomain, always,
         {toggle("fit-window", "CliHelpFitWindow")}},
        {keys::OpenInFullScreenMode, K::Bool, false, P::UserInterface, pref, any, asDomain, always,
         {toggle("full-screen", "CliHelpFullScreen")}},
        {keys::CenterWindow, K::Bool, false, P::UserInterface, pref, any, asDomain, always,
         {toggle("center-window", "CliHelpCenterWindow")}},
        {keys::DisplayPDFDocumentTitle, K::Bool, false, P::UserInterface, pref, any, asDomain, always,
         {toggle("show-title", "CliHelpShowTitle")}},
        {keys::HideViewerMenubar, K::Bool, false, P::UserInterface, pref, any, asDomain, always,
         {toggle("hide-menubar", "CliHelpHideMenubar")}},
        {keys::HideViewerToolbar, K::Bool, false, P::UserInterface, pref, any, asDomain, always,
         {toggle("hide-toolbar", "CliHelpHideToolbar")}},
        {keys::HideViewerWindowControls, K::Bool, false, P::UserInterface, pref, any, asDomain, always,
         {toggle("hide-window-ui", "CliHelpHideWindowUi")}},

        // Security: no encryption, and the permissions of a document without a permissions
        // password; ticking it forbids everything until allowed (the panel's rule; folivo-cli
        // follows it).
        {keys::EncryptLevel, K::Int, int(Level::None), P::Security, pref, levels.domain, asDomain, always,
         {{"encrypt", F::Word, "LEVEL", "CliHelpEncrypt", {}, levels.words}}},
        {keys::RequireOpenPassword, K::Bool, false, P::Security, pref},
        {keys::OpenPass, K::String, QString(), P::Security, secret, any, asDomain, always,
         {{"open-password-file", F::SecretFile, "F", "CliHelpOpenPasswordFile",
           {{keys::RequireOpenPassword, true}}, {}, keys::EncryptLevel}}},
        {keys::RequirePermissionsPassword, K::Bool, false, P::Security, pref},
        {keys::PerPass, K::String, QString(), P::Security, secret, any, asDomain, always,
         {{"permissions-password-file", F::SecretFile, "F", "CliHelpPermissionsPasswordFile",
           {{keys::RequirePermissionsPassword, true}}, {}, keys::EncryptLevel}}},
        {keys::Printing, K::Int, int(allowed.printing), P::Security, pref, printing.domain, asDomain, always,
         {{"print", F::Word, "LEVEL", "CliHelpPrint", {}, printing.words, keys::RequirePermissionsPassword}}},
        {keys::Changes, K::Int, int(allowed.changes), P::Security, pref, changes.domain, asDomain, always,
         {{"changes", F::Word, "LEVEL", "CliHelpChanges", {}, changes.words, keys::RequirePermissionsPassword}}},
        {keys::Extraction, K::Bool, allowed.extraction, P::Security, pref, any, asDomain, always,
         {{"allow-extract", F::Switch, {}, "CliHelpAllowExtract", {{"", true}}, {}, keys::RequirePermissionsPassword},
          {"no-extract", F::Switch, {}, "CliHelpNoExtract", {{"", false}}, {}, keys::RequirePermissionsPassword}}},
        {keys::Accessibility, K::Bool, allowed.accessibility, P::Security, pref, any, asDomain, always,
         {{"allow-accessibility", F::Switch, {}, "CliHelpAllowAccessibility", {{"", true}}, {}, keys::RequirePermissionsPassword},
          {"no-accessibility", F::Switch, {}, "CliHelpNoAccessibility", {{"", false}}, {}, keys::RequirePermissionsPassword}}},
        // The panel's box keeps the metadata readable when ticked; the flag unticks it.
        {keys::EncryptMetadata, K::Bool, true, P::Security, pref, any, asDomain, always,
         {{"encrypt-metadata", F::Switch, {}, "CliHelpEncryptMetadata", {{"", false}}, {}, keys::EncryptLevel}}},

        // The PDF/A-1a output flag of a panel this edition does not show.
        {keys::PDFA1A, K::Bool, false, P::PdfA, pref},

        // Destination Path: asked at every export unless chosen otherwise.
        {keys::DestinationURL, K::Path, QString(), P::DestinationPath, pref, any, asDomain, WriteRule::RemovedWhenEmpty},
        {keys::DestinationPathOption, K::Int, int(Destination::AskEachTime), P::DestinationPath, pref,
         values({Destination::AskEachTime, Destination::FixedFolder, Destination::BesideSource}), any},
        {keys::DestinationPathMaintainDir, K::Bool, false, P::DestinationPath, pref, any, asDomain, always,
         {toggle("keep-tree", "CliHelpKeepTree")}},
        {keys::DestinationPathOverwriteExistingFile, K::Bool, false, P::DestinationPath, pref, any, asDomain, always,
         {toggle("overwrite", "CliHelpOverwrite")}},
        {keys::DestinationPathKeepExtensionInFileName, K::Bool, false, P::DestinationPath, pref, any, asDomain, always,
         {toggle("keep-extension", "CliHelpKeepExtension")}},
        {keys::DoNotShowSuccessAlert, K::Bool, false, P::DestinationPath, pref},
        {keys::PreserveCreationDate, K::Bool, false, P::DestinationPath, pref},
        // On Linux the two date boxes copy the modification and access times; the flag ticks
        // both.
        {keys::PreserveModificationDate, K::Bool, false, P::DestinationPath, pref, any, asDomain, always,
         {{"preserve-dates", F::Switch, {}, "CliHelpPreserveDates", {{"", true}, {keys::PreserveCreationDate, true}}}}},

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
        {keys::TempControlState, K::Dictionary, QVariantMap(), P::Controller, pref, any, asDomain,
         WriteRule::RemovedWhenEmpty},
    };
}
// clang-format on

} // namespace

const std::vector<OptionSpec>& optionTable()
{
    static const std::vector<OptionSpec> table = buildTable();
    return table;
}

} // namespace folivo
