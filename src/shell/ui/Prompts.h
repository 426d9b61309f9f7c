#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QWidget;

namespace folivo {

class MessageDialog;
class SecretStore;
struct SetAsidePreferences;

// The questions and notices the window puts to the user, as window-modal dialogs: asked from
// any thread, the ones from the start-up (problems of the process, an unreadable settings
// file, no key store for the passwords) included. It lives on the main thread.
class Prompts : public QObject {
    Q_OBJECT

public:
    Prompts(QWidget* window, QObject* parent = nullptr);
    ~Prompts() override;

    // Asks the user with a window-modal dialog on the main window and waits for
    // the answer: 1 for the default button, 0 for the alternate one, -1 for the
    // other. Callable from any thread; from a worker the dialog is shown by the
    // main thread while the worker waits. The window keeps working meanwhile.
    // An empty default button title means "OK". The accessory, if any, must
    // belong to the main thread; it is borrowed for the time of the question.
    // Once the window has closed, nothing is shown and the answer is 1.
    int ask(const QString& title, const QString& message, const QString& defaultButton,
            const QString& alternateButton = {}, const QString& otherButton = {},
            QWidget* accessory = nullptr);

    // Shows a message with one button and returns at once; afterwards, if given, runs once it
    // is answered, or at once when the window has closed and nothing is shown. Main thread
    // only. For a command that must not wait for the user: a screen reader that pressed
    // it waits for the press to return. Returns the dialog shown, or nullptr.
    MessageDialog* tell(const QString& title, const QString& message,
                        std::function<void()> afterwards = {});
    // tell with a choice: the buttons as for ask, and answered, if given, runs once with the
    // answer (the default answer when the window has closed and nothing is shown).
    MessageDialog* tell(const QString& title, const QString& message, const QString& defaultButton,
                        const QString& alternateButton, const QString& otherButton,
                        std::function<void(int answer)> answered);

    // Ends every open question with its default answer.
    void dismissAll();

    // The window has closed: no dialog is shown any more. Returns whether it had already.
    bool markWindowClosed() { return m_windowClosed.exchange(true); }
    // Safe to ask from any thread.
    bool windowClosed() const { return m_windowClosed.load(); }

    // Tells what went wrong while the process started, in one dialog.
    void reportStartProblems(const QStringList& problems);
    // Tells, once the window is there to carry the dialog, where the unreadable settings
    // file went, or that it stays where it is and nothing is written over it.
    void tellSettingsSetAside(const SetAsidePreferences& setAside);

    // Whether this run writes the settings; a notice the user saw is only remembered then.
    void setSettingsWritable(bool writable) { m_settingsWritable = writable; }
    // A password is about to be used: the key store is asked, without waiting for it, whether
    // it can keep it, once a run.
    void checkPasswordsKept(SecretStore* store);
    // No key store keeps the passwords: passwordsNotKept is emitted and the user is told
    // once in an alert, counted as told only when answered.
    void tellPasswordsNotKept();

Q_SIGNALS:
    // No key store keeps the passwords (sent once a run).
    void passwordsNotKept();

private:
    QWidget* m_window = nullptr;
    QList<QPointer<MessageDialog>> m_openDialogs;
    std::atomic<bool> m_windowClosed{false};
    bool m_settingsWritable = true;
    bool m_keyStoreAsked = false;
    bool m_passwordsNotKeptShown = false;
};

} // namespace folivo
