/*
 * Asks the user to type a given password a second time. confirm builds the dialog on the stack and
 * blocks in exec. OK goes through check, which accepts only on a match; otherwise it empties the
 * field, raises the alert and leaves the dialog open. Cancel rejects at once.
 */
#include "options/ui/PasswordConfirmDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace folivo {

PasswordConfirmDialog::PasswordConfirmDialog(QWidget* parent, const QString& password, bool open,
                                             PanelAlert alert)
    : QDialog(parent), m_password(password), m_alert(std::move(alert))
{
    setObjectName(QStringLiteral("confirmPasswordDialog"));
    // Window modal: only the parent's window is blocked while the dialog waits for an answer.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(qtTrId(open ? "DocOpenPassword" : "PermissionPassword"));
    auto* layout = new QVBoxLayout(this);
    auto* message =
        new QLabel(qtTrId(open ? "DocOpenPasswordMessage" : "PermissionPasswordMessage"), this);
    message->setWordWrap(true);
    m_confirmation = new QLineEdit(this);
    m_confirmation->setObjectName(QStringLiteral("confirmPasswordField"));
    m_confirmation->setEchoMode(QLineEdit::Password);
    auto* label = fieldLabel(open ? "DocOpenPassword" : "PermissionPassword", m_confirmation, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(message);
    layout->addWidget(label);
    layout->addWidget(m_confirmation);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordConfirmDialog::check);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The destructor body runs before QObject deletes the children, so the field still exists here.
PasswordConfirmDialog::~PasswordConfirmDialog()
{
    // What was typed leaves no copy in the field.
    m_confirmation->clear();
}

bool PasswordConfirmDialog::confirm(QWidget* parent, const QString& password, bool open,
                                    const PanelAlert& alert)
{
    // The copied alert lives in the dialog, so it stays callable for the whole exec loop.
    PasswordConfirmDialog dialog(parent, password, open, alert);
    return dialog.exec() == QDialog::Accepted;
}

void PasswordConfirmDialog::check()
{
    // A plain QString comparison, so case and spaces count; an empty confirmation matches only an
    // empty password.
    if (m_confirmation->text() == m_password) {
        accept();
        return;
    }
    m_confirmation->clear();
    // A null alert still clears the field, so the user just sees it empty again with no message.
    if (m_alert)
        m_alert(qtTrId("InvalidPassword"), qtTrId("PasswordWrong"), {qtTrId("OkButtonString")});
}

} // namespace folivo
