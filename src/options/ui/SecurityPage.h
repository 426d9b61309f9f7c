#pragma once

#include "finishing/OptionValues.h"
#include "options/ui/OptionsPage.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace folivo {

class PdfPasswordField;

// Security: the encryption level, the two passwords and what the permissions password allows.
class SecurityPage : public OptionsPage {
    Q_OBJECT

public:
    SecurityPage(QWidget* parent, PanelAlert alert);

    OptionPanel panel() const override { return OptionPanel::Security; }
    QString title() const override;
    // In the order the page's rules need: the level ticks the boxes, the boxes set the
    // permissions, then the stored choices.
    void load(const ControlStateRecord& record) override;

    // The last step of the pre-export check, after the options check refused empty, equal and
    // unfitting passwords: asks for each password again. True when the export may go ahead.
    bool confirmPasswords();
    // Fits the password boxes and fields to the chosen level, as choosing it does.
    void applyEncryptionLevel();
    // Says that the passwords are not kept past this run; shown once no key store answered.
    void showPasswordsNotKept();
    // The PDF/A-1a flag of a panel this edition does not show: no encryption, no merging.
    bool isPdfA() const { return m_pdfA; }

Q_SIGNALS:
    // A password is about to be used: the user chose an encryption level, ticked a password's
    // box, or a password field got text.
    void passwordsWanted();

private:
    void setProtection(bool on);
    void updateOpenPassword();
    void updatePermissions();
    // Ticks and greys out the accessibility box at a level whose readers ignore its
    // withdrawal, keeping the user's own choice to give back where they do not.
    void applyAccessibilityRule();
    void setAccessibilityChoice(bool allowed);
    void setPageEnabled(bool on);
    EncryptionLevel level() const;

    PanelAlert m_alert;
    QComboBox* m_level = nullptr;
    QLabel* m_levelLabel = nullptr;
    QCheckBox* m_requireOpen = nullptr;
    PdfPasswordField* m_openPassword = nullptr;
    QLabel* m_openPasswordLabel = nullptr;
    QCheckBox* m_requirePermissions = nullptr;
    PdfPasswordField* m_permissionsPassword = nullptr;
    QLabel* m_permissionsPasswordLabel = nullptr;
    QComboBox* m_printing = nullptr;
    QLabel* m_printingLabel = nullptr;
    QComboBox* m_changes = nullptr;
    QLabel* m_changesLabel = nullptr;
    QCheckBox* m_extraction = nullptr;
    QCheckBox* m_accessibility = nullptr;
    QLabel* m_accessibilityNote = nullptr;
    bool m_accessibilityForced = false;
    bool m_accessibilityChoice = true;
    QCheckBox* m_encryptMetadata = nullptr;
    QLabel* m_passwordsNotKept = nullptr;
    bool m_pdfA = false;
};

} // namespace folivo
