#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace folivo {

class ProgressCounters;

// The dialog over the window while an export runs: what is being exported and how far, what
// is happening to it, and Cancel.
class ExportProgressDialog : public QDialog {
    Q_OBJECT

public:
    explicit ExportProgressDialog(QWidget* window);

    // Shows what the counters hold.
    void apply(const ProgressCounters& counters);

    QLabel* conversionFileNumberStaticText = nullptr;
    QProgressBar* conversionProgressIndicator = nullptr;
    QLabel* secondaryProgressStaticText = nullptr;
    QProgressBar* secondaryProgressIndicator = nullptr;
    QPushButton* cancelButton = nullptr;

Q_SIGNALS:
    void cancelRequested();

protected:
    // Escape cancels, as the button does; the dialog itself goes when the export has ended.
    void reject() override;
};

} // namespace folivo
