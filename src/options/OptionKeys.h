#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantMap>

#include <optional>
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

// The values an option may hold. A control or a flag never sets a value outside them; a
// stored value outside restoreDomain is ignored when the settings are read back.
struct OptionDomain {
    std::optional<double> min{};
    std::optional<double> max{};
    bool minExclusive = false;
    std::vector<int> values{}; // the allowed values of a pop-up or radio option; empty: any

    bool contains(const QVariant& value, OptionKind kind) const;
};

// What is written when the settings are saved.
enum class WriteRule {
    Always,
    OnlyAboveZero,     // a value of 0 or less leaves the stored one
    OnlyWithTypedZoom, // when the magnification carriesZoom (typed, or a preset zoom)
    RemovedWhenEmpty,  // an empty value removes the key
};

// How a flag of folivo-cli gives its option a value.
enum class FlagForm {
    Switch,       // no value: sets the flag's value
    Word,         // one of the flag's words, case ignored
    Number,       // a number within the option's domain, whole for an Int option
    WordOrNumber, // one of the words, or a number ("150" or "150%")
    Text,         // any text
    SecretFile,   // the first line of a file, never the text itself
    Deferred,     // text read once the whole line is known (paper, margins)
};

// Another control a flag sets, as the panel's handler would: "" is the flag's own option.
struct FlagAssignment {
    std::string_view key;
    QVariant value;
};

struct FlagWord {
    std::string_view word;
    std::vector<FlagAssignment> sets;
};

// A folivo-cli flag that sets an option; its help text is looked up by helpKey.
struct OptionFlag {
    std::string_view name; // the long name, without "--"
    FlagForm form;
    std::string_view valueName = {}; // shown in the help text; empty for a switch
    const char* helpKey = nullptr;
    std::vector<FlagAssignment> sets = {}; // what a switch, a number or a text sets besides
    std::vector<FlagWord> words = {};
    // An option that must end up away from its initial value for the flag to mean anything
    // (a permission needs the permissions password).
    std::string_view needs = {};
};

// One option: the single place that spells its key, range, restore and write rules and
// flags. Panels, the CLI, the settings and the gathering all read this table.
struct OptionSpec {
    std::string_view key; // settings key, also the key of the control-state record
    OptionKind kind;
    QVariant initial; // the control's value when nothing is stored
    OptionPanel panel;
    OptionStorage storage = OptionStorage::Preferences;
    OptionDomain domain = {};
    // Stored values outside it are ignored on load; none: the domain decides.
    std::optional<OptionDomain> restoreDomain = std::nullopt;
    WriteRule write = WriteRule::Always;
    std::vector<OptionFlag> flags = {};

    QString name() const { return QString::fromLatin1(key.data(), qsizetype(key.size())); }
    const OptionDomain& loadDomain() const { return restoreDomain ? *restoreDomain : domain; }
};

// Every option, each key once, in panel order.
const std::vector<OptionSpec>& optionTable();

// The entry of a key, or nullptr for a key that is not an option.
const OptionSpec* findOption(QStringView key);

// Keys the code refers to; spelled here once.
namespace keys {
inline constexpr char ColorSpaceModel[] = "ColorSpaceModel";
inline constexpr char JPEGQuality[] = "JPEGQuality";
inline constexpr char ImageDataOption[] = "ImageDataOption";
inline constexpr char ImagePageSizeOption[] = "ImagePageSizeOption";
inline constexpr char DownSampleState[] = "DownSampleState";
inline constexpr char DownSampleValue[] = "DownSampleValue";
inline constexpr char MergeFlag[] = "MergeFlag";
inline constexpr char MergeBookmarks[] = "MergeBookmarks";
inline constexpr char GroupBookmarks[] = "GroupBookmarksUnderFileName";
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
inline constexpr char OverrideMetadataForDocuments[] = "OverrideMetadaForDocuments";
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
inline constexpr char RequireOpenPassword[] = "ReqdDocLOpenPass";
inline constexpr char RequirePermissionsPassword[] = "ReqdPerPass";
inline constexpr char Extraction[] = "Extraction";
inline constexpr char Accessibility[] = "Acceessibility";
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
inline constexpr char PreserveCreationDate[] = "PrsereveCreationDate";
inline constexpr char PreserveModificationDate[] = "PrsereveModificaionDate";
inline constexpr char TempControlState[] = "TempControlState";
inline constexpr char OpenDialogDirectory[] = "OpenDialogDirectory";
} // namespace keys

// Where an export from the window puts its PDFs; the numbers are the stored tags.
enum class DestinationChoice : int {
    AskEachTime = 0, // a folder dialog at every export
    FixedFolder = 1, // the folder of DestinationURL
    BesideSource = 2,
};

// The stored tag of the colour model that keeps each image's own family; the other tags are
// the engine's models (1 RGB, 2 CMYK, 3 grey). Not the engine's 0: settings files written
// before this choice existed read 0 and 4 as no choice at all, and still do.
inline constexpr int kKeepColorModelTag = 5;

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
