/*
 * Builds the window-modal alert: an icon, a bold title, an optional message, a borrowed accessory
 * widget and up to three buttons in a button box. A button click, Escape on a one-button dialog
 * and dismiss all end in finish, which keeps only the first answer, hands the accessory back to
 * its previous parent, closes the dialog and emits answered. After that the destructor's
 * returnAccessory finds nothing left to hand back.
 */
#include "shell/ui/MessageDialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace folivo {

namespace {

// A word-wrapped label asks for little width, so a one-sentence alert would wrap into a
// narrow column of three or four lines. Its text gets room for about sixty characters (or
// all of it, when shorter), yet never more than half the screen, where long messages wrap.
void giveTextRoom(QLabel* label, const QWidget* dialog)
{
    // Example: an average character of 7 pixels gives room for 420 pixels, and a 1920-pixel-wide
    // screen caps it at 960, so the 420 stands.
    const QFontMetrics metrics(label->font());
    int room = metrics.averageCharWidth() * 60;
    // With no screen, only the sixty-character cap applies.
    if (const QScreen* screen = dialog->screen())
        room = std::min(room, screen->availableGeometry().width() / 2);
    // The widest line decides. A 300-pixel title gets a minimum width of 301, and a 900-pixel one
    // gets 420 and wraps.
    int longest = 0;
    for (const QString& paragraph : label->text().split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(paragraph) + 1);
    label->setMinimumWidth(std::min(room, longest));
}

} // namespace

MessageDialog::MessageDialog(QWidget* parent, const QString& title, const QString& message,
                             const QString& defaultButton, const QString& alternateButton,
                             const QString& otherButton, QWidget* accessory)
    : QDialog(parent), m_accessory(accessory)
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(qtTrId("AppTitle"));

    auto* outer = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    const int iconSide = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    // The icon is drawn at one and a half times the style's message-box icon size, for example 32
    // becomes 48 pixels.
    icon->setPixmap(windowIcon().pixmap(QSize(iconSide, iconSide) * 3 / 2));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    outer->addWidget(icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    outer->addLayout(column, 1);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("alertTitle"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    titleLabel->setWordWrap(true);
    titleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titleLabel->setTextFormat(Qt::PlainText);
    // The screen limit is taken from the parent window when there is one, otherwise from the
    // dialog itself.
    giveTextRoom(titleLabel, parent ? parent : this);
    column->addWidget(titleLabel);
    if (!message.isEmpty()) {
        auto* messageLabel = new QLabel(message, this);
        messageLabel->setObjectName(QStringLiteral("alertMessage"));
        messageLabel->setWordWrap(true);
        messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        messageLabel->setTextFormat(Qt::PlainText);
        giveTextRoom(messageLabel, parent ? parent : this);
        column->addWidget(messageLabel);
    }
    if (accessory) {
        // The previous parent is remembered so that returnAccessory can give the widget back to
        // it.
        m_accessoryParent = accessory->parentWidget();
        accessory->setParent(this);
        column->addWidget(accessory);
        // Changing a widget's parent hides it, so it has to be shown again here.
        accessory->show();
    }

    auto* buttons = new QDialogButtonBox(this);
    // An empty default title means the translated OK.
    const QString defaultTitle = defaultButton.isEmpty() ? qtTrId("OkButtonString") : defaultButton;
    QPushButton* def = buttons->addButton(defaultTitle, QDialogButtonBox::AcceptRole);
    def->setDefault(true);
    def->setAutoDefault(true);
    m_default = def;
    if (!alternateButton.isEmpty())
        m_alternate = buttons->addButton(alternateButton, QDialogButtonBox::RejectRole);
    if (!otherButton.isEmpty())
        m_other = buttons->addButton(otherButton, QDialogButtonBox::ActionRole);
    // Buttons are compared by pointer, so an unset alternate or other button (nullptr) can never
    // match a click.
    connect(buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton* clicked) {
        if (clicked == m_default)
            finish(DefaultAnswer);
        else if (clicked == m_alternate)
            finish(AlternateAnswer);
        else if (clicked == m_other)
            finish(OtherAnswer);
    });
    column->addWidget(buttons);
    // Focus goes to the default button so that Return or Space presses it.
    def->setFocus();
}

MessageDialog::~MessageDialog()
{
    returnAccessory();
}

QAbstractButton* MessageDialog::button(int answer) const
{
    switch (answer) {
    case DefaultAnswer:
        return m_default;
    case AlternateAnswer:
        return m_alternate;
    case OtherAnswer:
        return m_other;
    default:
        return nullptr;
    }
}

void MessageDialog::dismiss()
{
    finish(DefaultAnswer);
}

void MessageDialog::reject()
{
    // The buttons' meanings are the caller's: an alternate button may act ("Open
    // Folder", "Keep overwriting"), so Escape only closes a dialog that asks nothing.
    if (!m_alternate && !m_other)
        finish(DefaultAnswer);
}

void MessageDialog::finish(int answer)
{
    // This checks whether an answer is present, not its value, so an alternate answer of 0 still
    // counts. Only the first answer is kept, and later clicks, Escape or dismiss do nothing.
    if (m_answer)
        return;
    m_answer = answer;
    // The accessory is back with its owner before done and before the answered listeners run.
    returnAccessory();
    done(answer == DefaultAnswer ? QDialog::Accepted : QDialog::Rejected);
    Q_EMIT answered(answer);
}

void MessageDialog::returnAccessory()
{
    // Nothing happens when the accessory was deleted (the QPointer is null) or already belongs to
    // another parent.
    if (!m_accessory || m_accessory->parentWidget() != this)
        return;
    m_accessory->hide();
    m_accessory->setParent(m_accessoryParent);
    m_accessory = nullptr;
}

} // namespace folivo
