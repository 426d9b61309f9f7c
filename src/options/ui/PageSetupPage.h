#pragma once

#include "options/ui/OptionsPage.h"

#include <QHash>
#include <QPointer>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;

namespace folivo {

class NumberField;
class PageSizePresetDialog;
struct PageFields;
class Stepper;

// Page Setup: the paper (built-in sizes and the user's presets), the unit, the size and
// margins with their steppers, the orientation and the centring.
class PageSetupPage : public OptionsPage {
    Q_OBJECT

public:
    PageSetupPage(QWidget* parent, PanelAlert alert);

    OptionPanel panel() const override { return OptionPanel::PageSetup; }
    QString title() const override;
    void load(const ControlStateRecord& record) override;

    // The size and margin fields' texts as typed, by key, for the messages of the pre-export
    // check.
    QHash<QString, QString> fieldTexts() const;
    // The stepper beside a size or margin field.
    Stepper* stepperOf(const QWidget* field) const;
    QButtonGroup* orientation() const { return m_orientation; }

    // The presets dialog: save the fields under a name, or remove a preset.
    void openPresetDialog();
    // The presets dialog while it is open.
    PageSizePresetDialog* presetDialog() const;
    // The list's preset items, read again from the preset file.
    void reloadPresetItems();

private:
    struct PageField {
        NumberField* edit = nullptr;
        Stepper* stepper = nullptr;
    };

    void coupleField(const PageField& field);
    void setField(const PageField& field, double value);
    void setFields(double width, double height, double left, double top, double right,
                   double bottom);
    void selectSize(int item);
    // The list's item and the unit, set without running their rules.
    void showSizeItem(int item);
    void showUnit(int unitTag);
    // Fills the unit and the fields from the stored preset of that name.
    void showPreset(const QString& name);
    void turnPage();
    void changeUnit(int unitTag);
    QStringList presetNames() const;
    PageFields shownFields() const;

    PanelAlert m_alert;
    QComboBox* m_size = nullptr;
    QPushButton* m_addPreset = nullptr;
    QComboBox* m_unit = nullptr;
    // The unit the fields are in (the unit list's tag).
    int m_fieldUnit = 5;
    // Whether the fields show the list's item as applying it made them.
    bool m_sizeShown = false;
    // Width, height, left, top, right, bottom.
    std::array<PageField, 6> m_fields;
    QButtonGroup* m_orientation = nullptr;
    QCheckBox* m_centreHorizontally = nullptr;
    QCheckBox* m_centreVertically = nullptr;
    QPointer<PageSizePresetDialog> m_presetDialog;
};

} // namespace folivo
