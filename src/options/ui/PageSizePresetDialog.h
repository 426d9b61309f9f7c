#pragma once

#include "options/PageSizePresets.h"
#include "options/ui/OptionsPage.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;

namespace folivo {

// Saves the page setup's fields as a named preset, or removes a preset, in the preset file.
class PageSizePresetDialog : public QDialog {
    Q_OBJECT

public:
    // presets: the names in the file's order; current: the one shown in the page setup, or -1
    // to offer proposedName; shownEntry: what the page setup's fields would save.
    PageSizePresetDialog(QWidget* parent, const QStringList& presets, int current,
                         const QString& proposedName, PanelAlert alert,
                         std::function<PageSizePresetEntry()> shownEntry);

    QComboBox* nameCombo() const { return m_name; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* removeButton() const { return m_remove; }

Q_SIGNALS:
    // The preset file changed: the list of presets is to be read again.
    void presetSaved(const QString& name);
    void presetRemoved(const QString& name);

private:
    void save();
    void remove();
    int ask(const QString& message, const QStringList& buttons) const;

    PanelAlert m_alert;
    std::function<PageSizePresetEntry()> m_shownEntry;
    QComboBox* m_name = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
};

} // namespace folivo
