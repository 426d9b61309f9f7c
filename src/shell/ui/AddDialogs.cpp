#include "shell/ui/AddDialogs.h"

#include "base/EventPump.h"
#include "shell/AddJob.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace folivo {

AddingDialog::AddingDialog(QWidget* window) : QDialog(window)
{
    setObjectName(QStringLiteral("addSpinWindow"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(qtTrId("AppTitle"));
    setAccessibleName(qtTrId("AddingSheetAccessibleName"));
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("addingLabel"));
    m_label->setMinimumWidth(280);
    m_spinner = new QProgressBar(this);
    m_spinner->setObjectName(QStringLiteral("spinProgressIndicator"));
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setAccessibleName(qtTrId("AddingSheetAccessibleName"));
    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(qtTrId("AddingCancelButton"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("addingCancelButton"));
    // An Enter meant for the window just before the dialog came up must not stop the add.
    m_cancel->setAutoDefault(false);
    layout->addWidget(m_label);
    layout->addWidget(m_spinner);
    layout->addWidget(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &AddingDialog::reject);
    setAdded(0);
}

void AddingDialog::setAdded(int added)
{
    if (!m_stopping)
        m_label->setText(addingProgressMessage(added));
}

void AddingDialog::setStopping()
{
    m_stopping = true;
    m_label->setText(qtTrId("AddingStopping"));
    m_cancel->setEnabled(false);
}

void AddingDialog::reject()
{
    if (!m_stopping)
        Q_EMIT cancelRequested();
}

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("passwordDialog"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(qtTrId("PasswordSheetTitle"));
    auto* layout = new QVBoxLayout(this);
    // Room around the text in any style: a line's height at the edges.
    const int margin = fontMetrics().height();
    layout->setContentsMargins(margin, margin, margin, margin * 3 / 4);
    layout->setSpacing(margin / 2);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    // Wide enough that a long file name wraps onto few lines and the label's height
    // follows its text.
    m_message->setMinimumWidth(fontMetrics().averageCharWidth() * 44);
    m_retry = new QLabel(qtTrId("PasswordSheetRetry"), this);
    m_retry->setWordWrap(true);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("passwordField"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setAccessibleName(qtTrId("PasswordFieldAccessibleName"));
    m_applyToAll = new QCheckBox(qtTrId("PasswordApplyToAll"), this);
    auto* buttons = new QDialogButtonBox(this);
    m_unlock = buttons->addButton(qtTrId("PasswordUnlockButton"), QDialogButtonBox::AcceptRole);
    m_skip = buttons->addButton(qtTrId("PasswordSkipButton"), QDialogButtonBox::DestructiveRole);
    m_cancel = buttons->addButton(qtTrId("PasswordCancelButton"), QDialogButtonBox::RejectRole);
    m_unlock->setDefault(true);
    layout->addWidget(m_message);
    layout->addWidget(m_retry);
    layout->addWidget(m_field);
    layout->addWidget(m_applyToAll);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    connect(m_unlock, &QPushButton::clicked, this,
            [this] { finish(PasswordAnswer::Choice::Unlock); });
    connect(m_skip, &QPushButton::clicked, this, [this] { finish(PasswordAnswer::Choice::Skip); });
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { finish(PasswordAnswer::Choice::Cancel); });
}

void PasswordDialog::ask(const PasswordRequest& request)
{
    m_answer.reset();
    for (QWidget* control : {static_cast<QWidget*>(m_unlock), static_cast<QWidget*>(m_skip),
                             static_cast<QWidget*>(m_cancel), static_cast<QWidget*>(m_applyToAll)})
        control->setEnabled(true);
    m_message->setText(request.message);
    m_retry->setVisible(request.retry);
    // After a wrong password the user mostly mistyped it: it stays, selected, so it can be
    // corrected or typed over.
    if (request.retry)
        m_field->selectAll();
    else
        m_field->clear();
    setAccessibleDescription(request.message);
    // The retry line changes the height; the top edge stays where it is.
    adjustSize();
    if (!isVisible()) {
        if (auto* adding = qobject_cast<AddingDialog*>(parentWidget()))
            placeBeside(adding);
        // Given before the dialog shows as well: showing it focuses the widget that had
        // the focus when it was last hidden, the button that answered.
        m_field->setFocus(Qt::OtherFocusReason);
        open();
    }
    activateWindow();
    m_field->setFocus(Qt::OtherFocusReason);
}

void PasswordDialog::placeBeside(const QWidget* above)
{
    const int gap = fontMetrics().height() / 2;
    const QRect anchor = above->frameGeometry();
    // Before the first showing the frame is not known; the window manager's frame is small
    // next to the gap.
    const QSize own = frameGeometry().size().expandedTo(size());
    QPoint at(anchor.center().x() - own.width() / 2, anchor.bottom() + 1 + gap);
    if (const QScreen* screen = above->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + own.height() > room.bottom() + 1)
            at.setY(std::max(room.top(), anchor.top() - gap - own.height()));
        at.setX(
            std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - own.width())));
    }
    move(at);
}

void PasswordDialog::finish(PasswordAnswer::Choice choice)
{
    if (m_answer)
        return;
    PasswordAnswer answer;
    answer.choice = choice;
    answer.applyToAll = m_applyToAll->isChecked();
    m_answer = answer;
    if (choice != PasswordAnswer::Choice::Unlock) {
        release();
        return;
    }
    m_answer->password = m_field->text();
    // The sheet stays while the password is tried: hidden and shown again it would not get
    // the keyboard back without a window manager's help, and a wrong password brings it
    // straight back. Meanwhile it takes no second answer.
    for (QWidget* control : {static_cast<QWidget*>(m_unlock), static_cast<QWidget*>(m_skip),
                             static_cast<QWidget*>(m_cancel), static_cast<QWidget*>(m_applyToAll)})
        control->setEnabled(false);
}

void PasswordDialog::release()
{
    m_field->clear();
    hide();
    for (QWidget* control : {static_cast<QWidget*>(m_unlock), static_cast<QWidget*>(m_skip),
                             static_cast<QWidget*>(m_cancel), static_cast<QWidget*>(m_applyToAll)})
        control->setEnabled(true);
}

void PasswordDialog::reject()
{
    finish(PasswordAnswer::Choice::Cancel);
}

void PasswordDialog::dismiss()
{
    if (m_answer)
        release();
    else
        finish(PasswordAnswer::Choice::Cancel);
}

WindowInteraction::WindowInteraction(QWidget* window,
                                     std::function<void(const AddJobResult&)> finished,
                                     std::function<void(const QStringList&)> refused)
    : m_window(window), m_finished(std::move(finished)), m_refused(std::move(refused))
{}

WindowInteraction::~WindowInteraction()
{
    delete m_password;
    delete m_adding;
}

void WindowInteraction::onWindowThread(const std::function<void()>& work)
{
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

void WindowInteraction::addingStarted()
{
    onWindowThread([this] {
        if (m_closed || !m_window)
            return;
        m_adding = new AddingDialog(m_window);
        connect(m_adding, &AddingDialog::cancelRequested, this, [this] {
            cancelQuestions();
            Q_EMIT cancelRequested();
        });
        m_adding->open();
    });
}

void WindowInteraction::addingProgress(int added)
{
    onWindowThread([this, added] {
        // A file went in: the question that opened it, if any, is over.
        if (m_password)
            m_password->release();
        if (m_adding)
            m_adding->setAdded(added);
    });
}

PasswordAnswer WindowInteraction::askPassword(const PasswordRequest& request)
{
    PasswordAnswer answer;
    answer.choice = PasswordAnswer::Choice::Cancel;
    onWindowThread([&] {
        if (m_closed || m_cancelled || !m_window)
            return;
        if (!m_password) {
            // Over the adding dialog, which covers the window.
            QWidget* parent = m_adding ? static_cast<QWidget*>(m_adding) : m_window.data();
            m_password = new PasswordDialog(parent);
        }
        m_password->ask(request);
        Q_EMIT passwordAsked();
        while (m_password && !m_password->answer() && !m_closed)
            PumpOneEvent();
        if (m_password && m_password->answer())
            answer = *m_password->answer();
        if (answer.choice == PasswordAnswer::Choice::Cancel)
            m_cancelled.store(true);
        if (m_password && answer.choice != PasswordAnswer::Choice::Unlock)
            m_password->release();
    });
    return answer;
}

void WindowInteraction::reportRefused(const QUrl&, RefusalReason, const QString& message)
{
    // A password that opened a damaged document ends its question too.
    onWindowThread([this] {
        if (m_password)
            m_password->release();
    });
    // The file in hand when the user cancelled is left out because of that, not for a
    // reason worth a message.
    if (!m_cancelled.load())
        m_refusals.append(message);
}

void WindowInteraction::addingFinished(const AddJobResult& result)
{
    onWindowThread([this, result] {
        delete m_password;
        if (m_adding) {
            m_adding->hide();
            m_adding->deleteLater();
        }
        if (m_closed)
            return;
        if (m_finished)
            m_finished(result);
        if (!m_refusals.isEmpty() && m_refused)
            m_refused(m_refusals);
    });
}

void WindowInteraction::cancelQuestions()
{
    m_cancelled.store(true);
    if (m_password)
        m_password->dismiss();
    if (m_adding)
        m_adding->setStopping();
}

void WindowInteraction::windowClosed()
{
    m_closed = true;
    if (m_password)
        m_password->dismiss();
    if (m_adding)
        m_adding->hide();
}

} // namespace folivo
