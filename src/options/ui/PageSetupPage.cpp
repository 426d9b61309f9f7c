/*
 * Builds the Page Setup page and keeps its controls consistent with each other. The size list
 * holds the hand-entered item 0, a separator, the built-in sizes, a separator at 16 and then the
 * preset file's names. Picking an item runs selectSize, which fills the unit and the six fields,
 * and turns them when landscape is checked. Editing or stepping a field puts the list back on item
 * 0, and m_sizeShown records whether the fields still match the list's item. Code that sets
 * controls itself holds settingControls(), which keeps the change handlers quiet, and the bindings
 * map each control to its option key for load and store.
 */
#include "options/ui/PageSetupPage.h"

#include "options/PageSetup.h"
#include "options/PageSizePresets.h"
#include "options/ui/NumberFields.h"
#include "options/ui/PageSizePresetDialog.h"
#include "options/ui/PanelWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <optional>

namespace folivo {

namespace {

// A length a preset keeps: as written in the C locale, or in the user's locale by an edition
// that kept the field's text; none for text that is no number.
std::optional<double> presetLength(const QString& text)
{
    // The C-locale reading goes first, so a text that both readings accept keeps its C-locale
    // value; completeNumber's default reading is tried only when that fails.
    if (const std::optional<double> value = completeNumber(text, false, QLocale::c()))
        return value;
    return completeNumber(text);
}

// Beyond this of any unit no page is meant.
constexpr double kLargestLength = 32000;

} // namespace

PageSetupPage::PageSetupPage(QWidget* parent, PanelAlert alert)
    : OptionsPage(parent), m_alert(std::move(alert))
{
    setObjectName(QStringLiteral("pagesetupView"));
    auto* form = new QFormLayout(this);

    m_size = new QComboBox(this);
    m_size->addItem(qtTrId("PageSizeCustom"));
    // Item 1 is this separator, never a size; the stored-index loader below rejects it along with
    // the hand-entered item 0.
    m_size->insertSeparator(1);
    for (const BuiltInPageSize& size : builtInPageSizes())
        m_size->addItem(QString::fromUtf8(size.name));
    // Items after this separator come from the preset file; the stored-index loader rejects 16 as
    // it rejects item 1.
    m_size->insertSeparator(16);
    m_addPreset = new QPushButton(qtTrId("AddPresetButton"), this);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_size, 1);
    sizeRow->addWidget(m_addPreset);
    form->addRow(fieldLabel("PageSizeLabel", m_size, this), sizeRow);
    // Only a real change of item gets here, and the guard stops showSizeItem and the loaders from
    // applying a size twice or over loaded fields.
    connect(m_size, &QComboBox::currentIndexChanged, this, [this](int item) {
        if (!isSettingControls())
            selectSize(item);
    });
    // Picking the item already chosen applies it again once the fields no longer show it (the
    // unit changed); a pick of another item was applied as the list changed.
    connect(m_size, &QComboBox::activated, this, [this](int item) {
        if (!m_sizeShown)
            selectSize(item);
    });
    connect(m_addPreset, &QPushButton::clicked, this, &PageSetupPage::openPresetDialog);

    m_unit = new QComboBox(this);
    addTagged(m_unit, {{UnitInches, "UnitInches"},
                       {UnitCentimetres, "UnitCentimetres"},
                       {UnitMillimetres, "UnitMillimetres"},
                       {UnitPoints, "UnitPoints"}});
    // Set before the handler below is connected, so it converts nothing.
    selectTag(m_unit, UnitMillimetres);
    form->addRow(fieldLabel("UnitLabel", m_unit, this), m_unit);
    // A user's pick converts the fields into the new unit; showUnit sets the list under the guard,
    // so it only relabels them.
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!isSettingControls())
            changeUnit(m_unit->itemData(index).toInt());
    });

    // Both arrays run in m_fields' order (width, height, left, top, right, bottom), which
    // setFields and turnPage rely on.
    const char* fieldKeys[] = {keys::PageWidth, keys::PageHeight,  keys::LeftMargin,
                               keys::TopMargin, keys::RightMargin, keys::BottomMargin};
    const char* fieldLabels[] = {"PageWidthLabel", "PageHeightLabel",  "LeftMarginLabel",
                                 "TopMarginLabel", "RightMarginLabel", "BottomMarginLabel"};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        PageField& field = m_fields[i];
        field.edit = new NumberField(this);
        auto* label = fieldLabel(fieldLabels[i], field.edit, this);
        // Must follow fieldLabel, which has just set the accessible name that the stepper's button
        // names are built from.
        field.stepper = new Stepper(field.edit->accessibleName(), this);
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(field.edit, 1);
        row->addWidget(field.stepper);
        form->addRow(label, row);
        coupleField(field);
    }

    m_orientation = new QButtonGroup(this);
    auto* portrait = new QRadioButton(qtTrId("OrientationPortrait"), this);
    auto* landscape = new QRadioButton(qtTrId("OrientationLandscape"), this);
    // Ids 0 and 1 are what the orientation key stores and what selectSize checks, where 1 turns
    // the page.
    m_orientation->addButton(portrait, 0);
    m_orientation->addButton(landscape, 1);
    portrait->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait);
    orientation->addWidget(landscape);
    orientation->addStretch(1);
    form->addRow(new QLabel(qtTrId("OrientationLabel"), this), orientation);
    // Only a change of orientation turns the page: pressing the chosen one again does not.
    connect(m_orientation, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // idToggled also fires for the button losing its check; taking only checked == true turns
        // the page once per change.
        if (checked && !isSettingControls())
            turnPage();
    });

    m_centreHorizontally = new QCheckBox(qtTrId("CenterHorizontally"), this);
    m_centreVertically = new QCheckBox(qtTrId("CenterVertically"), this);
    form->addRow(m_centreHorizontally);
    form->addRow(m_centreVertically);

    // The stored item when it names a size, else A4.
    m_bindings.bind(
        keys::PresetIndex, m_size, [this] { return QVariant(m_size->currentIndex()); },
        [this](const QVariant& value) {
            int item = value.toInt();
            // An out-of-range index, the hand-entered item 0 or a separator falls back to the
            // default size; a hand-entered size comes back through the field keys in load().
            if (item <= 1 || item >= m_size->count() || item == 16)
                item = kDefaultPageSizeItem;
            const auto setting = settingControls();
            // Portrait first, so selectSize leaves the size upright; the orientation key, loaded
            // next, turns it when it stores landscape.
            m_orientation->button(0)->setChecked(true);
            m_size->setCurrentIndex(item);
            // Called directly because the guard keeps the list's own handler quiet.
            selectSize(item);
        });
    // Loaded after the size, which it turns.
    m_bindings.bind(
        keys::PageSetupOrientationOption, m_orientation, portrait,
        [this] { return QVariant(m_orientation->checkedId()); },
        [this](const QVariant& value) {
            // Portrait needs nothing: the size loader has already checked it and left the fields
            // upright.
            if (value.toInt() != 0) {
                const auto setting = settingControls();
                m_orientation->button(1)->setChecked(true);
                turnPage();
            }
        });
    // The loader only relabels and converts nothing, since the fields loaded after it already hold
    // values in that unit.
    m_bindings.bind(
        keys::PageSizeUnit, m_unit, [this] { return QVariant(m_fieldUnit); },
        [this](const QVariant& value) { showUnit(value.toInt()); });
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const PageField field = m_fields[i];
        m_bindings.bind(
            fieldKeys[i], field.edit, [field] { return QVariant(field.edit->value()); },
            [this, field](const QVariant& value) { setField(field, value.toDouble()); });
    }
    m_bindings.bindCheck(keys::PageSetupCenterAlignHorizontally, m_centreHorizontally);
    m_bindings.bindCheck(keys::PageSetupCenterAlignVertically, m_centreVertically);
    // The page ends up showing the default built-in size; the guard keeps the list's handler from
    // applying it a second time.
    const auto setting = settingControls();
    m_size->setCurrentIndex(kDefaultPageSizeItem);
    selectSize(kDefaultPageSizeItem);
}

QString PageSetupPage::title() const
{
    return qtTrId("PageSetupGroupTitle");
}

void PageSetupPage::load(const ControlStateRecord& record)
{
    // The whole load runs under the guard, so no handler reacts to the loaders; each loader runs
    // what its control needs itself.
    const auto setting = settingControls();
    // Reloaded first, so a stored preset index points into the file's current list.
    reloadPresetItems();
    m_bindings.load(record, m_size);
    m_bindings.load(record, m_orientation);
    // Whether the width key is in the record decides for the unit and all six fields together.
    if (m_bindings.isStored(record, m_fields[0].edit)) {
        // Fields given by the caller (as folivo-cli does) win over the list's size.
        m_bindings.load(record, m_unit);
        for (const PageField& field : m_fields)
            m_bindings.load(record, field.edit);
        // The fields may now differ from the list's item, so choosing that item again re-applies
        // it.
        m_sizeShown = false;
    }
    m_bindings.load(record, m_centreHorizontally);
    m_bindings.load(record, m_centreVertically);
}

QHash<QString, QString> PageSetupPage::fieldTexts() const
{
    QHash<QString, QString> texts;
    for (const PageField& field : m_fields)
        texts.insert(m_bindings.keyOf(field.edit), field.edit->text());
    return texts;
}

Stepper* PageSetupPage::stepperOf(const QWidget* field) const
{
    for (const PageField& f : m_fields) {
        if (f.edit == field)
            return f.stepper;
    }
    return nullptr;
}

void PageSetupPage::coupleField(const PageField& field)
{
    field.stepper->setRange(0, kLargestLength);
    // However the text changed (typed, or set by a screen reader), the stepper and the list
    // follow it.
    connect(field.edit, &NumberField::edited, this, [this, field] {
        // For example, with the stepper at 210 a typed 40000 puts the field back to 210; an empty
        // field is left blank rather than reverted.
        if (isSettingControls())
            return;
        // Beyond the largest length the field takes its stepper's value back.
        if (!field.edit->text().isEmpty() && field.edit->value() > kLargestLength)
            field.edit->setValue(field.stepper->value());
        else
            field.stepper->setValue(field.edit->value());
        // The size is now hand-entered: the list shows item 0 under the guard, so selectSize does
        // not refill the fields.
        m_sizeShown = false;
        showSizeItem(0);
    });
    connect(field.stepper, &Stepper::stepped, this, [this, field](double value) {
        // No guard check is needed here, since only the stepper's buttons emit stepped and its
        // setValue never does.
        field.edit->setValue(value);
        m_sizeShown = false;
        showSizeItem(0);
    });
}

void PageSetupPage::setField(const PageField& field, double value)
{
    field.edit->setValue(value);
    field.stepper->setValue(value);
}

void PageSetupPage::setFields(double width, double height, double left, double top, double right,
                              double bottom)
{
    const double values[] = {width, height, left, top, right, bottom};
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        setField(m_fields[i], values[i]);
}

void PageSetupPage::selectSize(int item)
{
    // Built-in sizes are kept in millimetres, so the unit switches first and the fields take their
    // numbers as they are.
    if (const std::optional<BuiltInPageSize> size = builtInPageSizeForItem(item)) {
        showUnit(UnitMillimetres);
        setFields(size->width, size->height, size->left, size->top, size->right, size->bottom);
    } else if (item >= kFirstPresetItem && item < m_size->count()) {
        // Presets are found by the item's text, so the list's names must match the file's.
        showPreset(m_size->itemText(item));
    } else {
        return; // the size entered by hand, or no size: the fields stay
    }
    // Sizes are stored upright; with landscape checked, the freshly filled width and height are
    // swapped, so 210 × 297 shows as 297 × 210.
    if (m_orientation->checkedId() == 1)
        turnPage();
    showSizeItem(item);
    m_sizeShown = true;
}

void PageSetupPage::showSizeItem(int item)
{
    const auto setting = settingControls();
    m_size->setCurrentIndex(item);
}

void PageSetupPage::showUnit(int unitTag)
{
    const auto setting = settingControls();
    m_fieldUnit = unitTag;
    selectTag(m_unit, unitTag);
}

void PageSetupPage::showPreset(const QString& name)
{
    const std::optional<PageSizePreset> preset = PageSizePresetFile().find(name);
    if (!preset)
        return;
    // The preset's own unit replaces the page's with no conversion, since the preset's lengths are
    // in that unit.
    showUnit(preset->entry.unitTag);
    // Upright here; the caller turns the fields for landscape.
    const PageFields& f = preset->entry.portrait;
    const QString* texts[] = {&f.width, &f.height, &f.left, &f.top, &f.right, &f.bottom};
    const auto setting = settingControls();
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (texts[i]->trimmed().isEmpty()) {
            // Blank as kept, for the check before an export to point at.
            m_fields[i].edit->clear();
            m_fields[i].stepper->setValue(0);
        } else {
            // A hand-edited file's "12 mm" reads as a field repairs it.
            const double value =
                presetLength(*texts[i]).value_or(leadingNumber(*texts[i], false, QLocale::c()));
            // std::max clamps a negative length to 0, so "-5" shows as 0.
            setField(m_fields[i], std::max(0.0, value));
        }
    }
}

QStringList PageSetupPage::presetNames() const
{
    QStringList names;
    for (int item = kFirstPresetItem; item < m_size->count(); ++item)
        names.append(m_size->itemText(item));
    return names;
}

PageFields PageSetupPage::shownFields() const
{
    // The preset keeps the lengths, not the texts in the user's locale, so it reads the same
    // in every language and folivo-cli.
    QString texts[6];
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const NumberField* edit = m_fields[i].edit;
        // A blank field stays an empty string in the preset; any other is written from its value
        // in the fields' current unit.
        texts[i] = edit->text().trimmed().isEmpty() ? QString() : pageValueText(edit->value());
    }
    return {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]};
}

void PageSetupPage::reloadPresetItems()
{
    const auto setting = settingControls();
    // The kept index is a position, not a name: past the new end it falls back to the default
    // size, and within range it may now name another preset, which is why presetRemoved looks the
    // old name up again.
    const int selected = m_size->currentIndex();
    while (m_size->count() > kFirstPresetItem)
        m_size->removeItem(m_size->count() - 1);
    for (const PageSizePreset& preset : PageSizePresetFile().load())
        m_size->addItem(preset.name);
    m_size->setCurrentIndex(selected < m_size->count() ? selected : kDefaultPageSizeItem);
}

PageSizePresetDialog* PageSetupPage::presetDialog() const
{
    return m_presetDialog;
}

void PageSetupPage::openPresetDialog()
{
    if (m_presetDialog) {
        m_presetDialog->raise();
        return;
    }
    const int item = m_size->currentIndex();
    QString proposed;
    // Only a hand-entered or built-in size gets a proposed name, and proposedPresetName is given
    // every item's text as taken.
    if (item < kFirstPresetItem) {
        QStringList taken;
        for (int i = 0; i < m_size->count(); ++i)
            taken.append(m_size->itemText(i));
        proposed = proposedPresetName(taken);
    }
    // The dialog gets the shown item's position among the presets, e.g. kFirstPresetItem + 2 gives
    // 2, or -1 when no preset is shown.
    auto* dialog = new PageSizePresetDialog(
        window(), presetNames(), item >= kFirstPresetItem ? item - kFirstPresetItem : -1, proposed,
        m_alert, [this] {
            // Called when Save is pressed, so it reads the fields as they are then; a checkedId of
            // -1 counts as portrait.
            return presetEntryFromShownFields(
                m_fieldUnit, shownFields(),
                PageOrientation(std::max(0, m_orientation->checkedId())));
        });
    m_presetDialog = dialog;
    // Gone for the page as soon as it closes, though deleted only later.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (m_presetDialog == dialog)
            m_presetDialog = nullptr;
    });
    // With this attribute the dialog deletes itself once closed, and the QPointer clears then as
    // well.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PageSizePresetDialog::presetSaved, this, [this](const QString& name) {
        reloadPresetItems();
        // The saved preset is shown without applying it, since it was made from the fields already
        // on view.
        if (const std::optional<PageSizePreset> preset = PageSizePresetFile().find(name))
            showSizeItem(kFirstPresetItem + preset->position);
    });
    connect(dialog, &PageSizePresetDialog::presetRemoved, this, [this](const QString& name) {
        const QString selected = m_size->currentText();
        reloadPresetItems();
        // The list keeps what it showed, unless that was the preset now gone.
        const int keep = m_size->findText(selected);
        // Falls back to item 0 when the shown preset was the one removed, leaving the fields as
        // they were.
        showSizeItem(selected == name || keep < 0 ? 0 : keep);
    });
    dialog->open();
}

void PageSetupPage::turnPage()
{
    const PageField& width = m_fields[0];
    const PageField& height = m_fields[1];
    // The width stepper's value is kept first because setting it overwrites the only copy.
    const double widthStep = width.stepper->value();
    // The fields swap their contents, and the steppers are swapped by hand, so 210 and 297 become
    // 297 and 210.
    width.edit->swapWith(height.edit);
    width.stepper->setValue(height.stepper->value());
    height.stepper->setValue(widthStep);
}

void PageSetupPage::changeUnit(int unitTag)
{
    if (unitTag == m_fieldUnit)
        return;
    // GetSizeTypeFactor gives each unit's factor; a source factor below 1 or a target of 0 or less
    // puts the list back on the fields' unit and converts nothing.
    const double from = GetSizeTypeFactor(m_fieldUnit);
    const double to = GetSizeTypeFactor(unitTag);
    if (from < 1 || to <= 0) {
        showUnit(m_fieldUnit);
        return;
    }
    for (const PageField& field : m_fields) {
        // A blank field stays blank, for the check before an export to point at.
        if (!field.edit->text().trimmed().isEmpty())
            setField(field, convertPageValue(field.edit->value(), m_fieldUnit, unitTag));
    }
    showUnit(unitTag);
    m_sizeShown = false;
}

} // namespace folivo
