#pragma once

#include "options/ui/OptionsPage.h"

#include <QDialog>

class QLineEdit;

namespace folivo {

// Asks for a password once more before an export uses it; a confirmation that differs is
// told and cleared, and the dialog stays.
class PasswordConfirmDialog : public QDialog {
    Q_OBJECT

public:
    // open: the password that opens the document, else the permissions password.
    PasswordConfirmDialog(QWidget* parent, const QString& password, bool open, PanelAlert alert);
    ~PasswordConfirmDialog() override;

    // True when the user typed the password again and accepted.
    static bool confirm(QWidget* parent, const QString& password, bool open,
                        const PanelAlert& alert);

private:
    void check();

    QString m_password;
    PanelAlert m_alert;
    QLineEdit* m_confirmation = nullptr;
};

} // namespace folivo
