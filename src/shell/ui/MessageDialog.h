#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>

class QAbstractButton;

namespace folivo {

// The window-modal question the shell asks: a title, a message, an optional
// accessory widget and up to three buttons. It only records which button ended
// it; waiting for that answer is the caller's business (Prompts::ask).
class MessageDialog : public QDialog {
    Q_OBJECT

public:
    // Answers, as the callers of alerts expect them.
    static constexpr int DefaultAnswer = 1;
    static constexpr int AlternateAnswer = 0;
    static constexpr int OtherAnswer = -1;

    // The accessory is borrowed: it is shown under the message and handed back to
    // its previous parent once the dialog has its answer.
    MessageDialog(QWidget* parent, const QString& title, const QString& message,
                  const QString& defaultButton, const QString& alternateButton = {},
                  const QString& otherButton = {}, QWidget* accessory = nullptr);
    ~MessageDialog() override;

    std::optional<int> answer() const { return m_answer; }

    // The button of an answer, or nullptr when the dialog has no such button.
    QAbstractButton* button(int answer) const;

    // Ends the dialog without the user, as when its window goes away: with the
    // default button, the answer that never acts on anything beyond the question.
    void dismiss();

Q_SIGNALS:
    void answered(int answer);

protected:
    // Escape and the window's close button answer a one-button dialog; a dialog
    // with a choice stays until a button is pressed.
    void reject() override;

private:
    void finish(int answer);
    void returnAccessory();

    QAbstractButton* m_default = nullptr;
    QAbstractButton* m_alternate = nullptr;
    QAbstractButton* m_other = nullptr;
    QPointer<QWidget> m_accessory;
    QPointer<QWidget> m_accessoryParent;
    std::optional<int> m_answer;
};

} // namespace folivo
