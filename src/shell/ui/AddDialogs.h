#pragma once

#include "shell/UserInteraction.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace folivo {

// The dialog over the window while an add job runs: a spinner, how many files are in, and
// Cancel, which asks the job to stop at its next file.
class AddingDialog : public QDialog {
    Q_OBJECT

public:
    explicit AddingDialog(QWidget* window);
    void setAdded(int added);
    // Cancel was asked for: the dialog says it is stopping until the job ends it.
    void setStopping();
    QLabel* label() const { return m_label; }
    QPushButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void cancelRequested();

protected:
    // Escape asks for Cancel; only the job ends the dialog.
    void reject() override;

private:
    QLabel* m_label = nullptr;
    QProgressBar* m_spinner = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_stopping = false;
};

// Asks for the password of one locked PDF: Unlock, Skip or Cancel, and apply-to-all.
class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    explicit PasswordDialog(QWidget* parent);

    // Shows the question for request with an empty field; after a wrong password the field
    // keeps it, selected, so typing replaces it.
    void ask(const PasswordRequest& request);
    // Places the dialog under above (the adding dialog), centred on it, so neither
    // covers the other; above it when the screen has no room below.
    void placeBeside(const QWidget* above);
    std::optional<PasswordAnswer> answer() const { return m_answer; }
    // Ends the dialog as Cancel, as when its window goes away.
    void dismiss();
    // Ends the question: empties the field and hides the dialog. After Unlock the dialog
    // stays up, taking no answer, until the password has been tried.
    void release();

    QLabel* message() const { return m_message; }
    QLineEdit* field() const { return m_field; }
    QCheckBox* applyToAll() const { return m_applyToAll; }
    QPushButton* unlockButton() const { return m_unlock; }
    QPushButton* skipButton() const { return m_skip; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void reject() override;

private:
    void finish(PasswordAnswer::Choice choice);

    QLabel* m_message = nullptr;
    QLabel* m_retry = nullptr;
    QLineEdit* m_field = nullptr;
    QCheckBox* m_applyToAll = nullptr;
    QPushButton* m_unlock = nullptr;
    QPushButton* m_skip = nullptr;
    QPushButton* m_cancel = nullptr;
    std::optional<PasswordAnswer> m_answer;
};

// How an add job of the window reaches the user: the adding dialog, the password dialog over
// it and, at the end, one dialog naming every file left out and why. Called on the job's
// thread; each call is carried out on the window's thread while the job waits.
class WindowInteraction : public QObject, public UserInteraction {
    Q_OBJECT

public:
    // finished runs on the window's thread with the job's result once the adding dialog is
    // gone; refused with the messages of the files left out, when there are any.
    WindowInteraction(QWidget* window, std::function<void(const AddJobResult&)> finished,
                      std::function<void(const QStringList&)> refused);
    ~WindowInteraction() override;

    PasswordAnswer askPassword(const PasswordRequest& request) override;
    void reportRefused(const QUrl& file, RefusalReason reason, const QString& message) override;
    void addingStarted() override;
    void addingProgress(int added) override;
    void addingFinished(const AddJobResult& result) override;

    // The add is cancelled: an open password question and every later one are answered
    // Cancel, and the adding dialog says it is stopping.
    void cancelQuestions();
    // The window is going: open dialogs end, later questions are answered Cancel.
    void windowClosed();

    AddingDialog* addingDialog() const { return m_adding; }
    PasswordDialog* passwordDialog() const { return m_password; }

Q_SIGNALS:
    // A dialog is up and waiting for the user (tests and screen readers follow these).
    void passwordAsked();
    // Cancel was pressed on the adding dialog.
    void cancelRequested();

private:
    void onWindowThread(const std::function<void()>& work);

    QPointer<QWidget> m_window;
    QPointer<AddingDialog> m_adding;
    QPointer<PasswordDialog> m_password;
    std::function<void(const AddJobResult&)> m_finished;
    std::function<void(const QStringList&)> m_refused;
    QStringList m_refusals;
    bool m_closed = false;
    // Written on the window's thread, read on the job's.
    std::atomic<bool> m_cancelled{false};
};

} // namespace folivo
