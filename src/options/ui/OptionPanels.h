#pragma once

#include "options/OptionKeys.h"

#include <QDialog>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;
class QWidget;

namespace folivo {

class FolderDropBox;
class NumberField;
class PageCountNumberField;
class PdfPasswordField;
class ResolutionComboBox;
class ScaleComboBox;
class Stepper;

// Asks the user with a sheet on the window: the answer is 1 for the first button, 0 for the
// second, -1 for the third (the window's alert).
using PanelAlert =
    std::function<int(const QString& title, const QString& message, const QStringList& buttons)>;

// The option panels of the window. Every control shows and edits one row of the options
// table: load() puts a control-state record into the controls, store() reads them back, so
// the panels, the settings and folivo-cli share one set of keys, ranges and rules. The
// handlers keep enabled states and labels in step with the values.
class OptionPanels : public QObject {
    Q_OBJECT

public:
    // tempControlState: where the destination boxes' states wait while "beside the source"
    // forces them; owned by the caller.
    OptionPanels(QWidget* owner, QVariantMap* tempControlState, PanelAlert alert);
    ~OptionPanels() override;

    // The seven panels, in the order of the outline.
    QWidget* imageOptionsView = nullptr;
    QWidget* pagesetupView = nullptr;
    QWidget* initialView = nullptr;
    QWidget* userInterfaceView = nullptr;
    QWidget* securityView = nullptr;
    QWidget* metadataView = nullptr;
    QWidget* destinationPathView = nullptr;
    QList<QWidget*> views() const;
    QStringList titles() const;
    // The panel of an option panel kind; null for the panels not shown.
    QWidget* viewFor(OptionPanel panel) const;
    // The control of an option key; null for none.
    QWidget* controlFor(const QString& key) const;

    void load(const ControlStateRecord& controls);
    void store(ControlStateRecord& controls) const;
    // The page setup fields' texts as typed, for the messages of the pre-export check.
    QHash<QString, QString> pageFieldTexts() const;

    // The pre-export check of the security panel: asks for each password again in a sheet
    // and tells what is wrong. True when the export may go ahead.
    bool validateSecurityOptions();

    // Image Options.
    QComboBox* colorModelPopUpOutlet = nullptr;
    QComboBox* imageDataPopUpOutlet = nullptr;
    QSlider* imageCompressionQuaitySliderOutlet = nullptr;
    QLabel* imageCompressionQuaityLabelOutlet = nullptr;
    QButtonGroup* pageSizeOptionRadioOutlet = nullptr;
    QCheckBox* downsampleImageCheckBoxOutlet = nullptr;
    ResolutionComboBox* downsampleImageComboBoxOutlet = nullptr;
    QLabel* dpiLabel = nullptr;
    QLabel* downsampleImageResolutioLabel = nullptr;

    // Page Setup.
    QComboBox* PageSizePopupOutlet = nullptr;
    QComboBox* inSizeTypePopupOutlet = nullptr;
    NumberField* widthEditFieldOutlet = nullptr;
    NumberField* heightEditFieldOutlet = nullptr;
    NumberField* leftEditFieldOutlet = nullptr;
    NumberField* topEditFieldOutlet = nullptr;
    NumberField* rightEditFieldOutlet = nullptr;
    NumberField* bottomEditFieldOutlet = nullptr;
    Stepper* widthStepperOutlet = nullptr;
    Stepper* heightStepperOutlet = nullptr;
    Stepper* leftStepperOutlet = nullptr;
    Stepper* topStepperOutlet = nullptr;
    Stepper* rightStepperOutlet = nullptr;
    Stepper* bottomStepperOutlet = nullptr;
    QButtonGroup* orientationRadioButtonOutlet = nullptr;
    QCheckBox* centerAlignHorizontallyCheckButton = nullptr;
    QCheckBox* centerAlignVerticallyCheckButton = nullptr;
    QPushButton* addPresetButton = nullptr;
    int currentSizeFormatType = 5;

    // Initial View.
    QComboBox* navigationTabPopupButtonOutlet = nullptr;
    QComboBox* pageLayoutPopUpButtonOutlet = nullptr;
    ScaleComboBox* magnificationScaleComboBoxOutlet = nullptr;
    PageCountNumberField* openPageTextFieldOutlet = nullptr;

    // User Interface.
    QCheckBox* resizeWindowToInitialPageButtonOutlet = nullptr;
    QCheckBox* centerWindowOnScreenButtonOutlet = nullptr;
    QCheckBox* openInFullScreenButtonOutlet = nullptr;
    QCheckBox* displayDocumentTitleButtonOutlet = nullptr;
    QCheckBox* hideMenuBarButtonOutlet = nullptr;
    QCheckBox* hideToolbarsButtonOutlet = nullptr;
    QCheckBox* hideWindowsControlsButtonOutlet = nullptr;
    QLabel* interfceMessageTextFieldOutlet = nullptr;

    // Security.
    QComboBox* encryptionLevelPopupButtonOutlet = nullptr;
    QLabel* encryptionLevelStaticTextOutlet = nullptr;
    QCheckBox* reqdDocOpenPasswordCheckboxOutlet = nullptr;
    PdfPasswordField* docOpenPasswordSecureTextFieldOutlet = nullptr;
    QLabel* docOpenPasswordStaticTextOutlet = nullptr;
    QCheckBox* reqdPermissionPasswordCheckboxOutlet = nullptr;
    PdfPasswordField* permissionPasswordSecureTextFieldOutlet = nullptr;
    QLabel* permissionPasswordStaticTextOutlet = nullptr;
    QComboBox* printingOptionsPopupButtonOutlet = nullptr;
    QLabel* printingOptionsStaticTextOutlet = nullptr;
    QComboBox* changesAllowedPopupButtonOutlet = nullptr;
    QLabel* changesAllowedStaticTextOutlet = nullptr;
    QCheckBox* extractPermissionCheckboxOutlet = nullptr;
    QCheckBox* accessibilityPermissionCheckboxOutlet = nullptr;
    QCheckBox* encryptMetadataCheckboxOutlet = nullptr;
    // Says that the passwords are not kept past this run; shown once no key store answered.
    QLabel* passwordsNotKeptLabel = nullptr;
    void showPasswordsNotKept();

    // Metadata.
    QLineEdit* mTitleEditFieldOutlet = nullptr;
    QLineEdit* mAuthorEditFieldOutlet = nullptr;
    QLineEdit* mSubjectEditFieldOutlet = nullptr;
    QLineEdit* mKeywordsEditFieldOutlet = nullptr;
    QCheckBox* overrideMetadaForDocumentsCheckBoxOutlet = nullptr;

    // Destination Path.
    QButtonGroup* destinationOptionRadio = nullptr;
    QPushButton* setDestinationButton = nullptr;
    QLabel* destinationPathLabel = nullptr;
    QPushButton* openDestinationButton = nullptr;
    FolderDropBox* destinationPathViewCntr = nullptr;
    QCheckBox* destinationPathMaintainDirCheckBoxOutlet = nullptr;
    QCheckBox* destinationPathOverwriteExistingFileCheckBoxOutlet = nullptr;
    QCheckBox* destinationPathKeepExtensionInFileNameCheckBoxOutlet = nullptr;
    QCheckBox* doNotShowSuccessAlertCheckBoxOutlet = nullptr;
    QCheckBox* preserveCreatedDateCheckButton = nullptr;
    QCheckBox* preserveModifiedDateCheckButton = nullptr;
    // The fixed folder; empty when none is set or it no longer exists.
    QString destinationFolder() const { return m_destinationFolder; }
    void SetDestinationURL(const QString& folder);

    // Handlers, public so the restore and the tests can run them as the controls do.
    void ImageQualitySliderAction();
    // The quality slider is used only while page images are JPEGs.
    void ChangeImageDataPopup();
    void ChangeDownSampleCheckBox();
    void magnificationAction();
    void enableDisableUserInterfaceAction();
    void ChangePageSizePresetPopup(int item);
    // Fills the unit and the fields from the stored preset of that name.
    void ChangeAndSetPrefOptions(const QString& name);
    // The presets dialog: save the fields under a name, or remove a preset.
    void AddPresetAction();
    // The list's preset items, read again from the preset file.
    void reloadPresetItems();
    // The presets dialog while it is open (tests drive it).
    QDialog* presetDialog() const { return m_presetDialog; }
    QComboBox* presetNameCombo() const { return m_presetName; }
    QPushButton* savePresetButton() const { return m_savePreset; }
    QPushButton* removePresetButton() const { return m_removePreset; }
    void ChangePageOrientationRadioButtonAction();
    void ChangeSizeInTypePopup(int unitTag);
    void setEncryptionLevel();
    void setReqdDocOpenPassword();
    void setReqdDocPermissionPassword();
    void enableDisableSecurityPanel(bool on);
    void DestinationOptionRadioButtonChangeAction();
    void changeOverwriteExistingFile();
    void PreserveCreationDateAction();

    // Enabled or not by the PDF/A-1a flag of a panel this edition does not show.
    bool pdfAOn = false;

Q_SIGNALS:
    // A security field needs the user: the outline opens its group first.
    void showField(QWidget* field);
    // A password is about to be used: the user chose an encryption level, ticked a password's
    // box, or a password field got text.
    void passwordsWanted();
    // The user asked for the folder chooser of the fixed destination.
    void destinationFolderRequested();

private:
    void buildImageOptions();
    void buildPageSetup();
    void buildInitialView();
    void buildUserInterface();
    void buildSecurity();
    void buildMetadata();
    void buildDestination();
    void couplePageField(NumberField* field, Stepper* stepper);
    void setPageValues(double width, double height, double left, double top, double right,
                       double bottom);
    void setPageField(NumberField* field, double value);
    void enableDisableSecurityOptions(bool on);
    void enableDisableDocOpenPasswordOptions(bool on);
    void enableDisablePermissionPasswordOptions(bool on);
    bool confirmPassword(PdfPasswordField* field, bool open);
    void tell(const char* messageKey, QWidget* field);
    void setDestinationPathString();
    void SavePresetAction();
    void RemovePresetAction();
    QStringList presetItemTitles() const;

    QWidget* m_owner = nullptr;
    QVariantMap* m_temp = nullptr;
    PanelAlert m_alert;
    QHash<QString, QWidget*> m_controlsByKey;
    QString m_destinationFolder;
    QPointer<QDialog> m_presetDialog;
    QComboBox* m_presetName = nullptr;
    QPushButton* m_savePreset = nullptr;
    QPushButton* m_removePreset = nullptr;
};

} // namespace folivo
