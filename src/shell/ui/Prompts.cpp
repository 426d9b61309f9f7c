/*
 * Puts questions and notices to the user as MessageDialogs on the main window. ask blocks its
 * caller: on the main thread it pumps events until its dialog is answered or gone, and from
 * another thread it reruns itself on the main thread through a blocking queued call. tell returns
 * at once and runs its callback when the dialog emits answered. Each open dialog sits in
 * m_openDialogs so that dismissAll, also run by the destructor, can end it with the default
 * answer. Once the window is marked closed, nothing is shown and callers get the default answer.
 */
#include "shell/ui/Prompts.h"

#include "base/EventPump.h"
#include "base/Preferences.h"
#include "options/OptionSettings.h"
#include "shell/ui/MessageDialog.h"

#include <QDir>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace folivo {

Prompts::Prompts(QWidget* window, QObject* parent) : QObject(parent), m_window(window) {}

Prompts::~Prompts()
{
    dismissAll();
}

int Prompts::ask(const QString& title, const QString& message, const QString& defaultButton,
                 const QString& alternateButton, const QString& otherButton, QWidget* accessory)
{
    if (m_windowClosed)
        return MessageDialog::DefaultAnswer;
    if (QThread::currentThread() != thread()) {
        int answer = MessageDialog::DefaultAnswer;
        // The worker blocks until the main thread has run the nested ask, which is why answer and
        // the arguments can be captured by reference.
        QMetaObject::invokeMethod(
            this,
            [&] {
                answer =
                    ask(title, message, defaultButton, alternateButton, otherButton, accessory);
            },
            Qt::BlockingQueuedConnection);
        return answer;
    }

    QPointer<MessageDialog> dialog = new MessageDialog(m_window, title, message, defaultButton,
                                                       alternateButton, otherButton, accessory);
    m_openDialogs.append(dialog);
    dialog->open();
    // This nested event loop keeps the window working. It ends when the dialog has an answer or
    // has been deleted, which nulls the QPointer.
    while (dialog && !dialog->answer())
        PumpOneEvent();
    m_openDialogs.removeAll(dialog);
    // This also drops entries whose dialogs were deleted in the meantime.
    m_openDialogs.removeAll(nullptr);
    // A dialog deleted before it was answered counts as the default answer.
    if (!dialog)
        return MessageDialog::DefaultAnswer;
    const int answer = *dialog->answer();
    dialog->deleteLater();
    return answer;
}

MessageDialog* Prompts::tell(const QString& title, const QString& message,
                             std::function<void()> afterwards)
{
    // The one-button form wraps afterwards in an answered callback that ignores the answer.
    return tell(title, message, {}, {}, {}, [afterwards](int) {
        if (afterwards)
            afterwards();
    });
}

MessageDialog* Prompts::tell(const QString& title, const QString& message,
                             const QString& defaultButton, const QString& alternateButton,
                             const QString& otherButton, std::function<void(int answer)> answered)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_windowClosed) {
        if (answered)
            answered(MessageDialog::DefaultAnswer);
        return nullptr;
    }
    auto* dialog =
        new MessageDialog(m_window, title, message, defaultButton, alternateButton, otherButton);
    m_openDialogs.append(dialog);
    // The dialog leaves the list and is freed through the event loop before the caller's callback
    // runs.
    connect(dialog, &MessageDialog::answered, this, [this, dialog, answered](int answer) {
        m_openDialogs.removeAll(dialog);
        m_openDialogs.removeAll(nullptr);
        dialog->deleteLater();
        if (answered)
            answered(answer);
    });
    dialog->open();
    return dialog;
}

void Prompts::dismissAll()
{
    for (const QPointer<MessageDialog>& dialog : std::as_const(m_openDialogs)) {
        if (dialog)
            dialog->dismiss();
    }
}

void Prompts::reportStartProblems(const QStringList& problems)
{
    // No problems means no dialog. Otherwise there is one problem per line under a single OK
    // button.
    if (!problems.isEmpty())
        ask(qtTrId("StartProblemsTitle"), problems.join(QLatin1Char('\n')), QString());
}

void Prompts::tellSettingsSetAside(const SetAsidePreferences& setAside)
{
    const QString path = QDir::toNativeSeparators(setAside.path);
    // An empty keptPath means the file could not be moved, so the message carries the error
    // instead of the new place.
    const QString message =
        setAside.keptPath.isEmpty()
            ? qtTrId("SettingsNotSetAsideMsg").arg(path, setAside.error)
            : qtTrId("SettingsSetAsideMsg").arg(path, QDir::toNativeSeparators(setAside.keptPath));
    // The zero timer delays the question until the event loop runs.
    QTimer::singleShot(0, this,
                       [this, message] { ask(qtTrId("SettingsUnreadableTitle"), message, {}); });
}

void Prompts::checkPasswordsKept(SecretStore* store)
{
    // The key store is asked once per run, and never after the window has closed.
    if (m_keyStoreAsked || m_windowClosed)
        return;
    m_keyStoreAsked = true;
    store->checkAvailable(this, [this](bool available) {
        // Shown from the event loop, not from within the store's answer.
        if (!available)
            QTimer::singleShot(0, this, &Prompts::tellPasswordsNotKept);
    });
}

void Prompts::tellPasswordsNotKept()
{
    if (m_passwordsNotKeptShown || m_windowClosed)
        return;
    m_passwordsNotKeptShown = true;
    // This is also marked as asked, so a later checkPasswordsKept does not query the store again.
    m_keyStoreAsked = true;
    Q_EMIT passwordsNotKept();
    // When an earlier notice was recorded, the signal still goes out but no alert is shown.
    if (noKeyStoreNoticeGiven())
        return;
    ask(qtTrId("NoKeyStoreTitle"), qtTrId("NoKeyStoreMsg"), {});
    // A dialog the closing window took away was not read: the next run tells again.
    if (!m_windowClosed && m_settingsWritable)
        markNoKeyStoreNoticeGiven();
}

} // namespace folivo
