#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantMap>

#include <string_view>
#include <vector>

namespace folivo {

// What a stored value holds.
enum class OptionKind {
    Bool,
    Int,
    Double,
    String,
    Path,         // a folder path
    Dictionary,   // a QVariantMap
    FontArchive,  // QFont::toString(); empty = the fixed-pitch font at 12 points
    ColorArchive, // QColor::name(QColor::HexArgb)
};

// Where the control of an option lives. The panels the options outline does
// not show keep their keys so that settings written by other editions survive.
enum class OptionPanel {
    MainWindow,
    ImageOptions,
    PageSetup,
    Metadata,
    InitialView,
    UserInterface,
    Security,
    DestinationPath,
    PdfA,
    HiddenDocumentOptions,
    HiddenSpreadsheet,
    HiddenPlainText,
    HiddenUserInterface,
    HiddenLinks,
    Controller,
};

// Where the value is kept between runs.
enum class OptionStorage {
    Preferences,
    CredentialStore, // passwords never go into the preference file
    NotStored,       // lives in its control for one run only
};

// One option: the single place that spells its key. Panels, the CLI, the
// settings and the gathering all read this table.
struct OptionSpec {
    std::string_view key; // settings key, also the key of the control-state record
    OptionKind kind;
    QVariant initial; // the control's value when nothing is stored
    OptionPanel panel;
    OptionStorage storage = OptionStorage::Preferences;
    std::string_view cliFlag = {}; // long flag of folivo-cli, empty when it has none
};

// Every option, each key once, in panel order.
const std::vector<OptionSpec>& optionTable();

// The entry of a key, or nullptr for a key that is not an option.
const OptionSpec* findOption(QStringView key);

// Keys the code refers to; spelled here once.
namespace keys {
inline constexpr char ColorSpaceModel[] = "ColorSpaceModel";
inline constexpr char JPEGQuality[] = "JPEGQuality";
inline constexpr char ImagePageSizeOption[] = "ImagePageSizeOption";
inline constexpr char DownSampleState[] = "DownSampleState";
inline constexpr char DownSampleValue[] = "DownSampleValue";
inline constexpr char MergeFlag[] = "MergeFlag";
inline constexpr char PresetIndex[] = "PresetIndex";
inline constexpr char PageSetupOrientationOption[] = "PageSetupOrientationOption";
inline constexpr char PageSetupCenterAlignHorizontally[] = "PageSetupCenterAlignHorizontally";
inline constexpr char PageSetupCenterAlignVertically[] = "PageSetupCenterAlignVertically";
inline constexpr char PageSizeUnit[] = "PageSizeUnit";
inline constexpr char PageWidth[] = "PageWidth";
inline constexpr char PageHeight[] = "PageHeight";
inline constexpr char LeftMargin[] = "LeftMargin";
inline constexpr char TopMargin[] = "TopMargin";
inline constexpr char RightMargin[] = "RightMargin";
inline constexpr char BottomMargin[] = "BottomMargin";
inline constexpr char MetadataTitle[] = "kCGPDFContextTitle";
inline constexpr char MetadataAuthor[] = "kCGPDFContextAuthor";
inline constexpr char MetadataSubject[] = "kCGPDFContextSubject";
inline constexpr char MetadataKeywords[] = "kCGPDFContextKeywords";
inline constexpr char OverrideMetadaForDocuments[] = "OverrideMetadaForDocuments";
inline constexpr char InitialView[] = "InitialView";
inline constexpr char PageLayout[] = "PageLayout";
inline constexpr char Magnification[] = "Magnification";
inline constexpr char Zoom[] = "Zoom";
inline constexpr char InitialPage[] = "InitialPage";
inline constexpr char ResizeWindowToInitialPage[] = "ResizeWindowToInitialPage";
inline constexpr char OpenInFullScreenMode[] = "OpenInFullScreenMode";
inline constexpr char CenterWindow[] = "CenterWindow";
inline constexpr char DisplayPDFDocumentTitle[] = "DisplayPDFDocumentTitle";
inline constexpr char HideViewerMenubar[] = "HideViewerMenubar";
inline constexpr char HideViewerToolbar[] = "HideViewerToolbar";
inline constexpr char HideViewerWindowControls[] = "HideViewerWindowControls";
inline constexpr char EncryptLevel[] = "EncryptLevel";
inline constexpr char Printing[] = "Printing";
inline constexpr char Changes[] = "Changes";
inline constexpr char EncryptMetadata[] = "EncryptMetadata";
inline constexpr char ReqdDocLOpenPass[] = "ReqdDocLOpenPass";
inline constexpr char ReqdPerPass[] = "ReqdPerPass";
inline constexpr char Extraction[] = "Extraction";
inline constexpr char Acceessibility[] = "Acceessibility";
inline constexpr char OpenPass[] = "OpenPass";
inline constexpr char PerPass[] = "PerPass";
inline constexpr char PDFA1A[] = "PDFA1A";
inline constexpr char DestinationURL[] = "DestinationURL";
inline constexpr char DestinationPathOption[] = "DestinationPathOption";
inline constexpr char DestinationPathMaintainDir[] = "DestinationPathMaintainDir";
inline constexpr char DestinationPathOverwriteExistingFile[] =
    "DestinationPathOverwriteExistingFile";
inline constexpr char DestinationPathKeepExtensionInFileName[] =
    "DestinationPathKeepExtensionInFileName";
inline constexpr char DoNotShowSuccessAlert[] = "DoNotShowSuccessAlert";
inline constexpr char PrsereveCreationDate[] = "PrsereveCreationDate";
inline constexpr char PrsereveModificaionDate[] = "PrsereveModificaionDate";
inline constexpr char TempControlState[] = "TempControlState";
} // namespace keys

// The state of every option control, keyed by the option keys. The panels show
// it, the CLI fills it, gathering and the settings read it. A key never set
// reads as its initial value.
class ControlStateRecord {
public:
    QVariant value(QStringView key) const;
    // False, and nothing stored, for a key that is not an option.
    bool setValue(QStringView key, const QVariant& value);
    // True when the key was set, as opposed to showing its initial value.
    bool isSet(QStringView key) const;
    void reset(QStringView key);

    bool boolValue(QStringView key) const { return value(key).toBool(); }
    int intValue(QStringView key) const { return value(key).toInt(); }
    double doubleValue(QStringView key) const { return value(key).toDouble(); }
    QString stringValue(QStringView key) const { return value(key).toString(); }

private:
    QVariantMap m_values;
};

} // namespace folivo
