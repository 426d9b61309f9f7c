/*
 * Builds a window-modal dialog with two label-and-bar pairs and a Cancel button. apply() copies a
 * ProgressCounters snapshot into them. Cancel or Escape disables the button and emits
 * cancelRequested once, and closing the dialog is left to the code running the export.
 */
#include "shell/ui/ExportProgressDialog.h"

#include "shell/ProgressCounters.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace folivo {

ExportProgressDialog::ExportProgressDialog(QWidget* window) : QDialog(window)
{
    setObjectName(QStringLiteral("exportProgressDialog"));
    // Window-modal: only the export's window is blocked.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(qtTrId("ProgressSheetTitle"));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    conversionFileNumberStaticText = new QLabel(this);
    conversionFileNumberStaticText->setObjectName(QStringLiteral("conversionFileNumberStaticText"));
    conversionProgressIndicator = new QProgressBar(this);
    conversionProgressIndicator->setTextVisible(false);
    conversionProgressIndicator->setAccessibleName(qtTrId("ProgressOverallAccessibleName"));
    secondaryProgressStaticText = new QLabel(this);
    secondaryProgressStaticText->setObjectName(QStringLiteral("secondaryProgressStaticText"));
    secondaryProgressIndicator = new QProgressBar(this);
    secondaryProgressIndicator->setTextVisible(false);
    secondaryProgressIndicator->setAccessibleName(qtTrId("ProgressStepAccessibleName"));
    auto* buttons = new QDialogButtonBox(this);
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(conversionFileNumberStaticText);
    layout->addWidget(conversionProgressIndicator);
    layout->addWidget(secondaryProgressStaticText);
    layout->addWidget(secondaryProgressIndicator);
    layout->addWidget(buttons);
    // Disabling the button first means a second press, or Escape, emits nothing more: one
    // cancelRequested per dialog.
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        cancelButton->setEnabled(false);
        Q_EMIT cancelRequested();
    });
}

void ExportProgressDialog::apply(const ProgressCounters& counters)
{
    conversionFileNumberStaticText->setText(counters.line1());
    secondaryProgressStaticText->setText(counters.line2());
    if (counters.mainIndeterminate()) {
        // A range of 0 to 0 makes the bar show a busy animation instead of a value.
        conversionProgressIndicator->setRange(0, 0);
    } else {
        // The maximum is at least 1, so a zero total gives an empty bar rather than a busy one;
        // the value is clamped, so 5 of a maximum of 3 shows as 3.
        conversionProgressIndicator->setRange(0, std::max(counters.mainMaximum(), 1));
        conversionProgressIndicator->setValue(
            std::min(counters.mainValue(), conversionProgressIndicator->maximum()));
    }
    if (counters.secondaryIndeterminate()) {
        secondaryProgressIndicator->setRange(0, 0);
    } else {
        // The secondary bar is either busy or empty; no value from the counters reaches it.
        secondaryProgressIndicator->setRange(0, 100);
        secondaryProgressIndicator->setValue(0);
    }
}

void ExportProgressDialog::reject()
{
    // QDialog::reject is never called, so Escape never closes the dialog; once Cancel is disabled,
    // Escape does nothing.
    if (cancelButton->isEnabled())
        cancelButton->click();
}

} // namespace folivo
