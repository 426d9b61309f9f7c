/*
 * A window-modal dialog that names a preset in an editable list of the file's presets. Save checks
 * the name, asks before replacing, writes the entry the page supplies and closes. Remove asks,
 * deletes the preset, drops it from the list and stays open. Each outcome is announced with
 * presetSaved or presetRemoved, and every question goes through the page's alert.
 */
#include "options/ui/PageSizePresetDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folivo {

PageSizePresetDialog::PageSizePresetDialog(QWidget* parent, const QStringList& presets, int current,
                                           const QString& proposedName, PanelAlert alert,
                                           std::function<PageSizePresetEntry()> shownEntry)
    : QDialog(parent), m_alert(std::move(alert)), m_shownEntry(std::move(shownEntry))
{
    setObjectName(QStringLiteral("presetDialog"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(qtTrId("PresetDialogTitle"));
    auto* layout = new QVBoxLayout(this);
    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("presetName"));
    m_name->setEditable(true);
    // Typing a name adds no item; save and remove read the edit text.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->addItems(presets);
    layout->addWidget(fieldLabel("PresetNameLabel", m_name, this));
    layout->addWidget(m_name);
    if (current >= 0) {
        m_name->setCurrentIndex(current);
    } else {
        m_name->setCurrentIndex(-1);
        // With no item selected, the field starts with the proposed name.
        m_name->setEditText(proposedName);
    }
    auto* buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(qtTrId("SavePresetButton"), QDialogButtonBox::AcceptRole);
    m_remove = buttons->addButton(qtTrId("RemoveButtonTitle"), QDialogButtonBox::DestructiveRole);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_save->setDefault(true);
    layout->addWidget(buttons);
    connect(m_save, &QPushButton::clicked, this, &PageSizePresetDialog::save);
    connect(m_remove, &QPushButton::clicked, this, &PageSizePresetDialog::remove);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int PageSizePresetDialog::ask(const QString& message, const QStringList& buttons) const
{
    // The message goes in the alert's title, with an empty message; with no alert every question
    // answers 1, so replacing and removing go ahead.
    return m_alert ? m_alert(message, QString(), buttons) : 1;
}

void PageSizePresetDialog::save()
{
    const QString name = m_name->currentText().trimmed();
    const QStringList ok{qtTrId("OkButtonString")};
    if (name.isEmpty()) {
        ask(qtTrId("EmptyPresetAlertTitle"), ok);
        return;
    }
    if (const Result valid = checkPresetName(name); !valid) {
        ask(valid.message(), ok);
        return;
    }
    const PageSizePresetFile file;
    // Only Replace (1) continues; No or the window's alert returns with the dialog still open.
    if (file.find(name) && ask(qtTrId("PresetExistAlertMsg").arg(name),
                               {qtTrId("ReplaceButtonTitle"), qtTrId("NoTitle")}) != 1)
        return;
    if (const Result saved = file.save(name, m_shownEntry()); saved)
        Q_EMIT presetSaved(name);
    else
        ask(saved.message(), ok);
    // The dialog also closes after a failed save, once its message has been shown.
    accept();
}

void PageSizePresetDialog::remove()
{
    const QString name = m_name->currentText().trimmed();
    // An empty name does nothing, and shows no message.
    if (name.isEmpty())
        return;
    const PageSizePresetFile file;
    const QStringList ok{qtTrId("OkButtonString")};
    if (!file.find(name)) {
        ask(qtTrId("PresetNotExistAlertMsg").arg(name), ok);
        return;
    }
    if (ask(qtTrId("RemoveExistPresetAlertMsg").arg(name),
            {qtTrId("RemoveButtonTitle"), qtTrId("NoTitle")}) != 1)
        return;
    if (const Result removed = file.remove(name); !removed) {
        ask(removed.message(), ok);
        return;
    }
    // Sent before the name leaves this list; afterwards the edit text is cleared, leaving no name
    // chosen.
    Q_EMIT presetRemoved(name);
    const int entry = m_name->findText(name);
    if (entry >= 0)
        m_name->removeItem(entry);
    m_name->setEditText(QString());
}

} // namespace folivo
