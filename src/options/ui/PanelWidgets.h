#pragma once

#include <QLabel>
#include <QWidget>

class QToolButton;

namespace folivo {

// Two arrow buttons that step a value up and down within a range, beside the field they
// belong to.
class Stepper : public QWidget {
    Q_OBJECT

public:
    // name: what the value is ("Width"), for the buttons' accessible names.
    explicit Stepper(const QString& name, QWidget* parent = nullptr);

    double value() const { return m_value; }
    // Sets the value, kept inside the range, without telling anyone.
    void setValue(double value);
    void setRange(double minimum, double maximum);
    void setStep(double step) { m_step = step; }
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

Q_SIGNALS:
    // The user stepped.
    void stepped(double value);

private:
    void step(double by);

    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 32000;
    double m_step = 1;
};

// The box a folder is dropped on to make it the fixed destination: exactly one existing
// folder, and only while drops are allowed.
class FolderDropBox : public QLabel {
    Q_OBJECT

public:
    explicit FolderDropBox(QWidget* parent = nullptr);
    void setAllowDragAndDrop(bool allow) { m_allow = allow; }
    bool allowDragAndDrop() const { return m_allow; }
    // The folder a drop of urls would set; empty when the drop is refused.
    QString acceptedFolder(const QList<QUrl>& urls) const;

Q_SIGNALS:
    void folderDropped(const QString& folder);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool m_allow = false;
};

} // namespace folivo
