#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace folivo {

class ProgressCounters;

// The sheet over the window while an export runs: what is being exported and how far, what
// is happening to it, and Cancel.
class ProgressSheet : public QDialog {
    Q_OBJECT

public:
    explicit ProgressSheet(QWidget* window);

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
    // Escape cancels, as the button does; the sheet itself goes when the export has ended.
    void reject() override;
};

} // namespace folivo
