#include "options/ui/OptionPanels.h"

#include "engine/AllToPDFConversionOptions.h"
#include "options/PageSetup.h"
#include "options/PageSizePresets.h"
#include "options/ui/NumberFields.h"
#include "options/ui/PanelWidgets.h"
#include "options/ui/PasswordField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace folivo {

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// A label's text without its trailing colon and mnemonic: the name a screen reader says.
QString spokenName(QString text)
{
    text.remove(QLatin1Char('&'));
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QLabel* fieldLabel(const char* textKey, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(qtTrId(textKey), parent);
    label->setBuddy(field);
    field->setAccessibleName(spokenName(label->text()));
    return label;
}

void addTagged(QComboBox* combo, std::initializer_list<std::pair<int, const char*>> items)
{
    for (const auto& [tag, textKey] : items)
        combo->addItem(qtTrId(textKey), tag);
}

void selectTag(QComboBox* combo, int tag)
{
    const int index = combo->findData(tag);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

int tagOf(const QComboBox* combo)
{
    return combo->currentData().toInt();
}

void selectRadio(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = group->button(id))
        button->setChecked(true);
}

// Lengths as a person writes them: 210, 27.2, 8.27.
QString lengthText(double value)
{
    return QString::number(std::round(value * 100.0) / 100.0, 'g', 10);
}

void setLabelEnabled(QLabel* label, bool enabled)
{
    // The palette's disabled text colour follows from the enabled state.
    label->setEnabled(enabled);
}

} // namespace

OptionPanels::OptionPanels(QWidget* owner, QVariantMap* tempControlState, PanelAlert alert)
    : QObject(owner), m_owner(owner), m_temp(tempControlState), m_alert(std::move(alert))
{
    buildImageOptions();
    buildPageSetup();
    buildInitialView();
    buildUserInterface();
    buildSecurity();
    buildMetadata();
    buildDestination();
}

OptionPanels::~OptionPanels() = default;

QList<QWidget*> OptionPanels::views() const
{
    return {imageOptionsView, pagesetupView, initialView,        userInterfaceView,
            securityView,     metadataView,  destinationPathView};
}

QStringList OptionPanels::titles() const
{
    return {qtTrId("ImageOptionsGroupTitle"),   qtTrId("PageSetupGroupTitle"),
            qtTrId("InitialViewGroupTitle"),    qtTrId("UserInterfaceGroupTitle"),
            qtTrId("SecurityGroupTitle"),       qtTrId("MetadataGroupTitle"),
            qtTrId("DestinationPathGroupTitle")};
}

QWidget* OptionPanels::viewFor(OptionPanel panel) const
{
    switch (panel) {
    case OptionPanel::ImageOptions:
        return imageOptionsView;
    case OptionPanel::PageSetup:
        return pagesetupView;
    case OptionPanel::InitialView:
        return initialView;
    case OptionPanel::UserInterface:
        return userInterfaceView;
    case OptionPanel::Security:
        return securityView;
    case OptionPanel::Metadata:
        return metadataView;
    case OptionPanel::DestinationPath:
        return destinationPathView;
    default:
        return nullptr;
    }
}

QWidget* OptionPanels::controlFor(const QString& name) const
{
    return m_controlsByKey.value(name);
}

// ---- Image Options ----

void OptionPanels::buildImageOptions()
{
    imageOptionsView = new QWidget(m_owner);
    imageOptionsView->setObjectName(QStringLiteral("imageOptionsView"));
    auto* form = new QFormLayout(imageOptionsView);

    colorModelPopUpOutlet = new QComboBox(imageOptionsView);
    addTagged(colorModelPopUpOutlet,
              {{1, "ColorModelRGB"}, {2, "ColorModelCMYK"}, {3, "ColorModelGray"}});
    form->addRow(fieldLabel("ColorModelLabel", colorModelPopUpOutlet, imageOptionsView),
                 colorModelPopUpOutlet);

    imageDataPopUpOutlet = new QComboBox(imageOptionsView);
    addTagged(imageDataPopUpOutlet,
              {{ImageDataJPEG, "ImageDataJPEG"}, {ImageDataKeepOriginal, "ImageDataKeepOriginal"}});
    form->addRow(fieldLabel("ImageDataLabel", imageDataPopUpOutlet, imageOptionsView),
                 imageDataPopUpOutlet);
    connect(imageDataPopUpOutlet, &QComboBox::currentIndexChanged, this,
            &OptionPanels::ChangeImageDataPopup);

    imageCompressionQuaitySliderOutlet = new QSlider(Qt::Horizontal, imageOptionsView);
    imageCompressionQuaitySliderOutlet->setRange(1, 100);
    imageCompressionQuaityLabelOutlet = new QLabel(imageOptionsView);
    imageCompressionQuaityLabelOutlet->setBuddy(imageCompressionQuaitySliderOutlet);
    form->addRow(imageCompressionQuaityLabelOutlet, imageCompressionQuaitySliderOutlet);
    connect(imageCompressionQuaitySliderOutlet, &QSlider::valueChanged, this,
            &OptionPanels::ImageQualitySliderAction);

    pageSizeOptionRadioOutlet = new QButtonGroup(imageOptionsView);
    auto* imageSize = new QRadioButton(qtTrId("PageSizeFromImage"), imageOptionsView);
    auto* setupSize = new QRadioButton(qtTrId("PageSizeFromPageSetup"), imageOptionsView);
    pageSizeOptionRadioOutlet->addButton(imageSize, 0);
    pageSizeOptionRadioOutlet->addButton(setupSize, 1);
    auto* sizes = new QVBoxLayout;
    sizes->addWidget(imageSize);
    sizes->addWidget(setupSize);
    form->addRow(new QLabel(qtTrId("PageSizeOptionLabel"), imageOptionsView), sizes);

    downsampleImageCheckBoxOutlet = new QCheckBox(qtTrId("DownsampleCheckBox"), imageOptionsView);
    downsampleImageComboBoxOutlet = new ResolutionComboBox(imageOptionsView);
    for (int dpi : {72, 96, 150, 200, 300, 600})
        downsampleImageComboBoxOutlet->addItem(QString::number(dpi));
    downsampleImageResolutioLabel =
        fieldLabel("DownsampleResolutionLabel", downsampleImageComboBoxOutlet, imageOptionsView);
    dpiLabel = new QLabel(qtTrId("DpiLabel"), imageOptionsView);
    auto* resolution = new QHBoxLayout;
    resolution->addWidget(downsampleImageResolutioLabel);
    resolution->addWidget(downsampleImageComboBoxOutlet, 1);
    resolution->addWidget(dpiLabel);
    form->addRow(downsampleImageCheckBoxOutlet);
    form->addRow(resolution);
    connect(downsampleImageCheckBoxOutlet, &QCheckBox::toggled, this,
            &OptionPanels::ChangeDownSampleCheckBox);

    m_controlsByKey.insert(key(keys::ColorSpaceModel), colorModelPopUpOutlet);
    m_controlsByKey.insert(key(keys::ImageDataOption), imageDataPopUpOutlet);
    m_controlsByKey.insert(key(keys::JPEGQuality), imageCompressionQuaitySliderOutlet);
    m_controlsByKey.insert(key(keys::ImagePageSizeOption), imageSize);
    m_controlsByKey.insert(key(keys::DownSampleState), downsampleImageCheckBoxOutlet);
    m_controlsByKey.insert(key(keys::DownSampleValue), downsampleImageComboBoxOutlet);
    ImageQualitySliderAction();
    ChangeImageDataPopup();
    ChangeDownSampleCheckBox();
}

void OptionPanels::ChangeImageDataPopup()
{
    // Keeping the original data never encodes a JPEG: there is no quality to choose.
    const bool jpeg = tagOf(imageDataPopUpOutlet) == ImageDataJPEG;
    imageCompressionQuaitySliderOutlet->setEnabled(jpeg);
    setLabelEnabled(imageCompressionQuaityLabelOutlet, jpeg);
}

void OptionPanels::ImageQualitySliderAction()
{
    imageCompressionQuaityLabelOutlet->setText(
        qtTrId("JPEGQualityLabel").arg(imageCompressionQuaitySliderOutlet->value()));
    imageCompressionQuaitySliderOutlet->setAccessibleName(
        spokenName(qtTrId("JPEGQualityLabel").section(QLatin1Char('('), 0, 0)));
}

void OptionPanels::ChangeDownSampleCheckBox()
{
    const bool on = downsampleImageCheckBoxOutlet->isChecked();
    downsampleImageComboBoxOutlet->setEnabled(on);
    setLabelEnabled(dpiLabel, on);
    setLabelEnabled(downsampleImageResolutioLabel, on);
}

// ---- Page Setup ----

void OptionPanels::buildPageSetup()
{
    pagesetupView = new QWidget(m_owner);
    pagesetupView->setObjectName(QStringLiteral("pagesetupView"));
    auto* form = new QFormLayout(pagesetupView);

    PageSizePopupOutlet = new QComboBox(pagesetupView);
    PageSizePopupOutlet->addItem(qtTrId("PageSizeCustom"));
    PageSizePopupOutlet->insertSeparator(1);
    for (const BuiltInPageSize& size : builtInPageSizes())
        PageSizePopupOutlet->addItem(QString::fromUtf8(size.name));
    PageSizePopupOutlet->insertSeparator(16);
    addPresetButton = new QPushButton(qtTrId("AddPresetButton"), pagesetupView);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(PageSizePopupOutlet, 1);
    sizeRow->addWidget(addPresetButton);
    form->addRow(fieldLabel("PageSizeLabel", PageSizePopupOutlet, pagesetupView), sizeRow);
    connect(PageSizePopupOutlet, &QComboBox::activated, this,
            &OptionPanels::ChangePageSizePresetPopup);
    connect(addPresetButton, &QPushButton::clicked, this, &OptionPanels::AddPresetAction);

    inSizeTypePopupOutlet = new QComboBox(pagesetupView);
    addTagged(inSizeTypePopupOutlet, {{UnitInches, "UnitInches"},
                                      {UnitCentimetres, "UnitCentimetres"},
                                      {UnitMillimetres, "UnitMillimetres"},
                                      {UnitPoints, "UnitPoints"}});
    selectTag(inSizeTypePopupOutlet, UnitMillimetres);
    form->addRow(fieldLabel("UnitLabel", inSizeTypePopupOutlet, pagesetupView),
                 inSizeTypePopupOutlet);
    connect(inSizeTypePopupOutlet, &QComboBox::activated, this, [this](int index) {
        ChangeSizeInTypePopup(inSizeTypePopupOutlet->itemData(index).toInt());
    });

    const auto pageField = [&](NumberField*& field, Stepper*& stepper, const char* labelKey,
                               const char* optionKey) {
        field = new NumberField(pagesetupView);
        auto* label = fieldLabel(labelKey, field, pagesetupView);
        stepper = new Stepper(field->accessibleName(), pagesetupView);
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(field, 1);
        row->addWidget(stepper);
        form->addRow(label, row);
        couplePageField(field, stepper);
        m_controlsByKey.insert(key(optionKey), field);
    };
    pageField(widthEditFieldOutlet, widthStepperOutlet, "PageWidthLabel", keys::PageWidth);
    pageField(heightEditFieldOutlet, heightStepperOutlet, "PageHeightLabel", keys::PageHeight);
    pageField(leftEditFieldOutlet, leftStepperOutlet, "LeftMarginLabel", keys::LeftMargin);
    pageField(topEditFieldOutlet, topStepperOutlet, "TopMarginLabel", keys::TopMargin);
    pageField(rightEditFieldOutlet, rightStepperOutlet, "RightMarginLabel", keys::RightMargin);
    pageField(bottomEditFieldOutlet, bottomStepperOutlet, "BottomMarginLabel", keys::BottomMargin);

    orientationRadioButtonOutlet = new QButtonGroup(pagesetupView);
    auto* portrait = new QRadioButton(qtTrId("OrientationPortrait"), pagesetupView);
    auto* landscape = new QRadioButton(qtTrId("OrientationLandscape"), pagesetupView);
    orientationRadioButtonOutlet->addButton(portrait, 0);
    orientationRadioButtonOutlet->addButton(landscape, 1);
    portrait->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait);
    orientation->addWidget(landscape);
    orientation->addStretch(1);
    form->addRow(new QLabel(qtTrId("OrientationLabel"), pagesetupView), orientation);
    connect(orientationRadioButtonOutlet, &QButtonGroup::idClicked, this,
            [this] { ChangePageOrientationRadioButtonAction(); });

    centerAlignHorizontallyCheckButton = new QCheckBox(qtTrId("CenterHorizontally"), pagesetupView);
    centerAlignVerticallyCheckButton = new QCheckBox(qtTrId("CenterVertically"), pagesetupView);
    form->addRow(centerAlignHorizontallyCheckButton);
    form->addRow(centerAlignVerticallyCheckButton);

    m_controlsByKey.insert(key(keys::PresetIndex), PageSizePopupOutlet);
    m_controlsByKey.insert(key(keys::PageSizeUnit), inSizeTypePopupOutlet);
    m_controlsByKey.insert(key(keys::PageSetupOrientationOption), portrait);
    m_controlsByKey.insert(key(keys::PageSetupCenterAlignHorizontally),
                           centerAlignHorizontallyCheckButton);
    m_controlsByKey.insert(key(keys::PageSetupCenterAlignVertically),
                           centerAlignVerticallyCheckButton);
    PageSizePopupOutlet->setCurrentIndex(kDefaultPageSizeItem);
    ChangePageSizePresetPopup(kDefaultPageSizeItem);
}

void OptionPanels::couplePageField(NumberField* field, Stepper* stepper)
{
    stepper->setRange(0, 32000);
    connect(field, &QLineEdit::textEdited, this, [this, field, stepper](const QString& text) {
        // Beyond 32000 of any unit no page is meant: the field takes its stepper's value back.
        if (!text.isEmpty() && field->value() > 32000) {
            const QSignalBlocker blocker(field);
            field->setText(QString::asprintf("%.2f", stepper->value()));
        } else {
            stepper->setValue(field->value());
        }
        PageSizePopupOutlet->setCurrentIndex(0);
    });
    connect(stepper, &Stepper::stepped, this, [this, field](double value) {
        field->setText(QString::asprintf("%.2f", value));
        PageSizePopupOutlet->setCurrentIndex(0);
    });
}

void OptionPanels::setPageField(NumberField* field, double value)
{
    field->setText(lengthText(value));
    if (field == widthEditFieldOutlet)
        widthStepperOutlet->setValue(value);
    else if (field == heightEditFieldOutlet)
        heightStepperOutlet->setValue(value);
    else if (field == leftEditFieldOutlet)
        leftStepperOutlet->setValue(value);
    else if (field == topEditFieldOutlet)
        topStepperOutlet->setValue(value);
    else if (field == rightEditFieldOutlet)
        rightStepperOutlet->setValue(value);
    else if (field == bottomEditFieldOutlet)
        bottomStepperOutlet->setValue(value);
}

void OptionPanels::setPageValues(double width, double height, double left, double top, double right,
                                 double bottom)
{
    setPageField(widthEditFieldOutlet, width);
    setPageField(heightEditFieldOutlet, height);
    setPageField(leftEditFieldOutlet, left);
    setPageField(topEditFieldOutlet, top);
    setPageField(rightEditFieldOutlet, right);
    setPageField(bottomEditFieldOutlet, bottom);
}

void OptionPanels::ChangePageSizePresetPopup(int item)
{
    if (const std::optional<BuiltInPageSize> size = builtInPageSizeForItem(item)) {
        selectTag(inSizeTypePopupOutlet, UnitMillimetres);
        currentSizeFormatType = UnitMillimetres;
        setPageValues(size->width, size->height, size->left, size->top, size->right, size->bottom);
    } else if (item >= kFirstPresetItem && item < PageSizePopupOutlet->count()) {
        ChangeAndSetPrefOptions(PageSizePopupOutlet->itemText(item));
    } else {
        return; // the size entered by hand, or no size: the fields stay
    }
    if (orientationRadioButtonOutlet->checkedId() == 1)
        ChangePageOrientationRadioButtonAction();
    PageSizePopupOutlet->setCurrentIndex(item);
}

void OptionPanels::ChangeAndSetPrefOptions(const QString& name)
{
    const std::optional<PageSizePreset> preset = PageSizePresetFile().find(name);
    if (!preset)
        return;
    selectTag(inSizeTypePopupOutlet, preset->entry.unitTag);
    currentSizeFormatType = preset->entry.unitTag;
    // Upright here; the caller turns the fields for landscape.
    const PageFields& f = preset->entry.portrait;
    const std::pair<NumberField*, const QString*> fields[] = {
        {widthEditFieldOutlet, &f.width}, {heightEditFieldOutlet, &f.height},
        {leftEditFieldOutlet, &f.left},   {topEditFieldOutlet, &f.top},
        {rightEditFieldOutlet, &f.right}, {bottomEditFieldOutlet, &f.bottom}};
    for (const auto& [field, text] : fields) {
        setPageField(field, leadingNumber(*text));
        field->setText(*text);
    }
}

QStringList OptionPanels::presetItemTitles() const
{
    QStringList titles;
    for (int item = kFirstPresetItem; item < PageSizePopupOutlet->count(); ++item)
        titles.append(PageSizePopupOutlet->itemText(item));
    return titles;
}

void OptionPanels::reloadPresetItems()
{
    const int selected = PageSizePopupOutlet->currentIndex();
    while (PageSizePopupOutlet->count() > kFirstPresetItem)
        PageSizePopupOutlet->removeItem(PageSizePopupOutlet->count() - 1);
    for (const PageSizePreset& preset : PageSizePresetFile().load())
        PageSizePopupOutlet->addItem(preset.name);
    PageSizePopupOutlet->setCurrentIndex(
        selected < PageSizePopupOutlet->count() ? selected : kDefaultPageSizeItem);
}

void OptionPanels::AddPresetAction()
{
    if (m_presetDialog) {
        m_presetDialog->raise();
        return;
    }
    auto* dialog = new QDialog(m_owner ? m_owner->window() : nullptr);
    m_presetDialog = dialog;
    // Gone for the panel as soon as it closes, though deleted only later.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (m_presetDialog == dialog)
            m_presetDialog = nullptr;
    });
    dialog->setObjectName(QStringLiteral("AddPresetDialogOutlet"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(qtTrId("PresetDialogTitle"));
    auto* layout = new QVBoxLayout(dialog);
    m_presetName = new QComboBox(dialog);
    m_presetName->setObjectName(QStringLiteral("PresetNameComboboxOutlet"));
    m_presetName->setEditable(true);
    m_presetName->setInsertPolicy(QComboBox::NoInsert);
    m_presetName->addItems(presetItemTitles());
    layout->addWidget(fieldLabel("PresetNameLabel", m_presetName, dialog));
    layout->addWidget(m_presetName);
    const int item = PageSizePopupOutlet->currentIndex();
    if (item >= kFirstPresetItem) {
        m_presetName->setCurrentIndex(item - kFirstPresetItem);
    } else {
        QStringList taken;
        for (int i = 0; i < PageSizePopupOutlet->count(); ++i)
            taken.append(PageSizePopupOutlet->itemText(i));
        m_presetName->setCurrentIndex(-1);
        m_presetName->setEditText(proposedPresetName(taken));
    }
    auto* buttons = new QDialogButtonBox(dialog);
    m_savePreset = buttons->addButton(qtTrId("SavePresetButton"), QDialogButtonBox::AcceptRole);
    m_removePreset =
        buttons->addButton(qtTrId("RemoveButtonTitle"), QDialogButtonBox::DestructiveRole);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_savePreset->setDefault(true);
    layout->addWidget(buttons);
    connect(m_savePreset, &QPushButton::clicked, this, &OptionPanels::SavePresetAction);
    connect(m_removePreset, &QPushButton::clicked, this, &OptionPanels::RemovePresetAction);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->open();
}

void OptionPanels::SavePresetAction()
{
    const QString name = m_presetName->currentText().trimmed();
    const auto alert = [this](const QString& message) {
        if (m_alert)
            m_alert(message, QString(), {qtTrId("OkButtonString")});
    };
    if (name.isEmpty()) {
        alert(qtTrId("EmptyPresetAlertTitle"));
        return;
    }
    if (const Result valid = checkPresetName(name); !valid) {
        alert(valid.message());
        return;
    }
    const PageSizePresetFile file;
    if (file.find(name) && m_alert &&
        m_alert(qtTrId("PresetExistAlertMsg").arg(name), QString(),
                {qtTrId("ReplaceButtonTitle"), qtTrId("NoTitle")}) != 1)
        return;
    const PageFields shown{widthEditFieldOutlet->text(), heightEditFieldOutlet->text(),
                           leftEditFieldOutlet->text(),  topEditFieldOutlet->text(),
                           rightEditFieldOutlet->text(), bottomEditFieldOutlet->text()};
    const PageSizePresetEntry entry = presetEntryFromShownFields(
        currentSizeFormatType, shown,
        PageOrientation(std::max(0, orientationRadioButtonOutlet->checkedId())));
    const Result saved = file.save(name, entry);
    if (saved) {
        reloadPresetItems();
        if (const std::optional<PageSizePreset> preset = file.find(name))
            PageSizePopupOutlet->setCurrentIndex(kFirstPresetItem + preset->position);
    } else {
        alert(saved.message());
    }
    if (m_presetDialog)
        m_presetDialog->accept();
}

void OptionPanels::RemovePresetAction()
{
    const QString name = m_presetName->currentText().trimmed();
    if (name.isEmpty())
        return;
    const PageSizePresetFile file;
    if (!file.find(name)) {
        if (m_alert)
            m_alert(qtTrId("PresetNotExistAlertMsg").arg(name), QString(),
                    {qtTrId("OkButtonString")});
        return;
    }
    if (m_alert && m_alert(qtTrId("RemoveExistPresetAlertMsg").arg(name), QString(),
                           {qtTrId("RemoveButtonTitle"), qtTrId("NoTitle")}) != 1)
        return;
    const QString selected = PageSizePopupOutlet->currentText();
    if (const Result removed = file.remove(name); !removed) {
        if (m_alert)
            m_alert(removed.message(), QString(), {qtTrId("OkButtonString")});
        return;
    }
    reloadPresetItems();
    // The list keeps what it showed, unless that was the preset now gone.
    const int keep = PageSizePopupOutlet->findText(selected);
    PageSizePopupOutlet->setCurrentIndex(selected == name || keep < 0 ? 0 : keep);
    const int entry = m_presetName->findText(name);
    if (entry >= 0)
        m_presetName->removeItem(entry);
    m_presetName->setEditText(QString());
}

void OptionPanels::ChangePageOrientationRadioButtonAction()
{
    const QString width = widthEditFieldOutlet->text();
    const double widthStep = widthStepperOutlet->value();
    widthEditFieldOutlet->setText(heightEditFieldOutlet->text());
    widthStepperOutlet->setValue(heightStepperOutlet->value());
    heightEditFieldOutlet->setText(width);
    heightStepperOutlet->setValue(widthStep);
}

void OptionPanels::ChangeSizeInTypePopup(int unitTag)
{
    if (unitTag == currentSizeFormatType)
        return;
    const double from = GetSizeTypeFactor(currentSizeFormatType);
    const double to = GetSizeTypeFactor(unitTag);
    if (from < 1 || to <= 0) {
        selectTag(inSizeTypePopupOutlet, currentSizeFormatType);
        return;
    }
    const double ratio = from / to;
    for (NumberField* field : {widthEditFieldOutlet, heightEditFieldOutlet, leftEditFieldOutlet,
                               topEditFieldOutlet, rightEditFieldOutlet, bottomEditFieldOutlet}) {
        const double converted = std::floor(field->value() * ratio * 100.0 + 0.5) / 100.0;
        setPageField(field, converted);
        field->setText(QString::asprintf("%.2f", converted));
    }
    currentSizeFormatType = unitTag;
    selectTag(inSizeTypePopupOutlet, unitTag);
}

// ---- Initial View ----

void OptionPanels::buildInitialView()
{
    initialView = new QWidget(m_owner);
    initialView->setObjectName(QStringLiteral("initialView"));
    auto* form = new QFormLayout(initialView);
    navigationTabPopupButtonOutlet = new QComboBox(initialView);
    addTagged(navigationTabPopupButtonOutlet, {{0, "NavigationPageOnly"},
                                               {1, "NavigationBookmarks"},
                                               {2, "NavigationPages"},
                                               {3, "NavigationAttachments"},
                                               {4, "NavigationLayers"},
                                               {5, "NavigationFullScreen"}});
    form->addRow(fieldLabel("NavigationTabLabel", navigationTabPopupButtonOutlet, initialView),
                 navigationTabPopupButtonOutlet);
    pageLayoutPopUpButtonOutlet = new QComboBox(initialView);
    addTagged(pageLayoutPopUpButtonOutlet, {{0, "LayoutDefault"},
                                            {1, "LayoutSinglePage"},
                                            {2, "LayoutOneColumn"},
                                            {3, "LayoutTwoPagesOddLeft"},
                                            {4, "LayoutTwoColumnsOddLeft"},
                                            {5, "LayoutTwoPagesOddRight"},
                                            {6, "LayoutTwoColumnsOddRight"}});
    form->addRow(fieldLabel("PageLayoutLabel", pageLayoutPopUpButtonOutlet, initialView),
                 pageLayoutPopUpButtonOutlet);
    magnificationScaleComboBoxOutlet = new ScaleComboBox(initialView);
    for (const char* fixed :
         {"MagnificationDefault", "MagnificationActualSize", "MagnificationFitPage",
          "MagnificationFitWidth", "MagnificationFitHeight", "MagnificationFitVisible"})
        magnificationScaleComboBoxOutlet->addItem(qtTrId(fixed));
    for (int percent : {25, 50, 75, 100, 125, 150, 200, 400, 800, 1600, 3200, 6400})
        magnificationScaleComboBoxOutlet->addItem(QStringLiteral("%1%").arg(percent));
    form->addRow(fieldLabel("MagnificationLabel", magnificationScaleComboBoxOutlet, initialView),
                 magnificationScaleComboBoxOutlet);
    connect(magnificationScaleComboBoxOutlet->lineEdit(), &QLineEdit::editingFinished, this,
            &OptionPanels::magnificationAction);
    openPageTextFieldOutlet = new PageCountNumberField(initialView);
    openPageTextFieldOutlet->setText(QStringLiteral("1"));
    form->addRow(fieldLabel("OpenPageLabel", openPageTextFieldOutlet, initialView),
                 openPageTextFieldOutlet);

    m_controlsByKey.insert(key(keys::InitialView), navigationTabPopupButtonOutlet);
    m_controlsByKey.insert(key(keys::PageLayout), pageLayoutPopUpButtonOutlet);
    m_controlsByKey.insert(key(keys::Magnification), magnificationScaleComboBoxOutlet);
    m_controlsByKey.insert(key(keys::Zoom), magnificationScaleComboBoxOutlet);
    m_controlsByKey.insert(key(keys::InitialPage), openPageTextFieldOutlet);
}

void OptionPanels::magnificationAction()
{
    ScaleComboBox* box = magnificationScaleComboBoxOutlet;
    if (box->currentIndex() >= 0 && box->currentText() == box->itemText(box->currentIndex()))
        return;
    const QSignalBlocker blocker(box);
    box->setEditText(QStringLiteral("%1%").arg(box->value()));
}

// ---- User Interface ----

void OptionPanels::buildUserInterface()
{
    userInterfaceView = new QWidget(m_owner);
    userInterfaceView->setObjectName(QStringLiteral("userInterfaceView"));
    auto* layout = new QVBoxLayout(userInterfaceView);
    auto* window = new QGroupBox(qtTrId("WindowOptionsBox"), userInterfaceView);
    auto* windowLayout = new QVBoxLayout(window);
    resizeWindowToInitialPageButtonOutlet = new QCheckBox(qtTrId("ResizeWindowToPage"), window);
    centerWindowOnScreenButtonOutlet = new QCheckBox(qtTrId("CenterWindowOnScreen"), window);
    openInFullScreenButtonOutlet = new QCheckBox(qtTrId("OpenInFullScreen"), window);
    displayDocumentTitleButtonOutlet = new QCheckBox(qtTrId("DisplayDocumentTitle"), window);
    for (QCheckBox* box : {resizeWindowToInitialPageButtonOutlet, centerWindowOnScreenButtonOutlet,
                           openInFullScreenButtonOutlet, displayDocumentTitleButtonOutlet})
        windowLayout->addWidget(box);
    auto* viewer = new QGroupBox(qtTrId("ViewerOptionsBox"), userInterfaceView);
    auto* viewerLayout = new QVBoxLayout(viewer);
    hideMenuBarButtonOutlet = new QCheckBox(qtTrId("HideMenuBar"), viewer);
    hideToolbarsButtonOutlet = new QCheckBox(qtTrId("HideToolbars"), viewer);
    hideWindowsControlsButtonOutlet = new QCheckBox(qtTrId("HideWindowControls"), viewer);
    interfceMessageTextFieldOutlet = new QLabel(qtTrId("HiddenControlsNote"), viewer);
    interfceMessageTextFieldOutlet->setWordWrap(true);
    interfceMessageTextFieldOutlet->hide();
    for (QWidget* w : {static_cast<QWidget*>(hideMenuBarButtonOutlet),
                       static_cast<QWidget*>(hideToolbarsButtonOutlet),
                       static_cast<QWidget*>(hideWindowsControlsButtonOutlet),
                       static_cast<QWidget*>(interfceMessageTextFieldOutlet)})
        viewerLayout->addWidget(w);
    layout->addWidget(window);
    layout->addWidget(viewer);
    for (QCheckBox* box : {hideToolbarsButtonOutlet, hideWindowsControlsButtonOutlet})
        connect(box, &QCheckBox::toggled, this, &OptionPanels::enableDisableUserInterfaceAction);

    m_controlsByKey.insert(key(keys::ResizeWindowToInitialPage),
                           resizeWindowToInitialPageButtonOutlet);
    m_controlsByKey.insert(key(keys::CenterWindow), centerWindowOnScreenButtonOutlet);
    m_controlsByKey.insert(key(keys::OpenInFullScreenMode), openInFullScreenButtonOutlet);
    m_controlsByKey.insert(key(keys::DisplayPDFDocumentTitle), displayDocumentTitleButtonOutlet);
    m_controlsByKey.insert(key(keys::HideViewerMenubar), hideMenuBarButtonOutlet);
    m_controlsByKey.insert(key(keys::HideViewerToolbar), hideToolbarsButtonOutlet);
    m_controlsByKey.insert(key(keys::HideViewerWindowControls), hideWindowsControlsButtonOutlet);
}

void OptionPanels::enableDisableUserInterfaceAction()
{
    // With the toolbar and the window controls hidden, a hidden menu bar would leave the
    // reader of the PDF no way to reach any command.
    const bool both =
        hideWindowsControlsButtonOutlet->isChecked() && hideToolbarsButtonOutlet->isChecked();
    interfceMessageTextFieldOutlet->setVisible(both);
    if (both)
        hideMenuBarButtonOutlet->setChecked(false);
    hideMenuBarButtonOutlet->setEnabled(!both);
}

// ---- Security ----

void OptionPanels::buildSecurity()
{
    securityView = new QWidget(m_owner);
    securityView->setObjectName(QStringLiteral("securityView"));
    auto* form = new QFormLayout(securityView);
    encryptionLevelPopupButtonOutlet = new QComboBox(securityView);
    addTagged(encryptionLevelPopupButtonOutlet, {{-1, "EncryptionNone"},
                                                 {0, "EncryptionRC4128"},
                                                 {1, "EncryptionAES128"},
                                                 {2, "EncryptionAES256R5"},
                                                 {3, "EncryptionAES256"}});
    encryptionLevelStaticTextOutlet =
        fieldLabel("EncryptionLevelLabel", encryptionLevelPopupButtonOutlet, securityView);
    form->addRow(encryptionLevelStaticTextOutlet, encryptionLevelPopupButtonOutlet);
    connect(encryptionLevelPopupButtonOutlet, &QComboBox::activated, this,
            &OptionPanels::setEncryptionLevel);

    reqdDocOpenPasswordCheckboxOutlet = new QCheckBox(qtTrId("RequireOpenPassword"), securityView);
    form->addRow(reqdDocOpenPasswordCheckboxOutlet);
    docOpenPasswordSecureTextFieldOutlet = new PdfPasswordField(securityView);
    docOpenPasswordStaticTextOutlet =
        fieldLabel("OpenPasswordLabel", docOpenPasswordSecureTextFieldOutlet, securityView);
    form->addRow(docOpenPasswordStaticTextOutlet, docOpenPasswordSecureTextFieldOutlet);
    connect(reqdDocOpenPasswordCheckboxOutlet, &QCheckBox::clicked, this,
            &OptionPanels::setReqdDocOpenPassword);

    reqdPermissionPasswordCheckboxOutlet =
        new QCheckBox(qtTrId("RequirePermissionsPassword"), securityView);
    form->addRow(reqdPermissionPasswordCheckboxOutlet);
    permissionPasswordSecureTextFieldOutlet = new PdfPasswordField(securityView);
    permissionPasswordStaticTextOutlet = fieldLabel(
        "PermissionsPasswordLabel", permissionPasswordSecureTextFieldOutlet, securityView);
    form->addRow(permissionPasswordStaticTextOutlet, permissionPasswordSecureTextFieldOutlet);
    connect(reqdPermissionPasswordCheckboxOutlet, &QCheckBox::clicked, this,
            &OptionPanels::setReqdDocPermissionPassword);
    passwordsNotKeptLabel = new QLabel(qtTrId("PasswordsNotKeptNote"), securityView);
    passwordsNotKeptLabel->setObjectName(QStringLiteral("passwordsNotKeptLabel"));
    passwordsNotKeptLabel->setWordWrap(true);
    passwordsNotKeptLabel->hide();
    form->addRow(passwordsNotKeptLabel);

    connect(encryptionLevelPopupButtonOutlet, &QComboBox::activated, this, [this] {
        if (tagOf(encryptionLevelPopupButtonOutlet) != -1)
            Q_EMIT passwordsWanted();
    });
    for (QCheckBox* box : {reqdDocOpenPasswordCheckboxOutlet, reqdPermissionPasswordCheckboxOutlet})
        connect(box, &QCheckBox::clicked, this, [this](bool on) {
            if (on)
                Q_EMIT passwordsWanted();
        });
    for (PdfPasswordField* field :
         {docOpenPasswordSecureTextFieldOutlet, permissionPasswordSecureTextFieldOutlet})
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!text.isEmpty())
                Q_EMIT passwordsWanted();
        });

    printingOptionsPopupButtonOutlet = new QComboBox(securityView);
    addTagged(printingOptionsPopupButtonOutlet,
              {{0, "PrintingNone"}, {1, "PrintingLow"}, {2, "PrintingHigh"}});
    printingOptionsStaticTextOutlet =
        fieldLabel("PrintingLabel", printingOptionsPopupButtonOutlet, securityView);
    form->addRow(printingOptionsStaticTextOutlet, printingOptionsPopupButtonOutlet);
    changesAllowedPopupButtonOutlet = new QComboBox(securityView);
    addTagged(changesAllowedPopupButtonOutlet, {{0, "ChangesNone"},
                                                {1, "ChangesForms"},
                                                {2, "ChangesAnnotate"},
                                                {3, "ChangesAssembly"},
                                                {4, "ChangesAny"}});
    changesAllowedStaticTextOutlet =
        fieldLabel("ChangesLabel", changesAllowedPopupButtonOutlet, securityView);
    form->addRow(changesAllowedStaticTextOutlet, changesAllowedPopupButtonOutlet);
    extractPermissionCheckboxOutlet = new QCheckBox(qtTrId("AllowExtraction"), securityView);
    accessibilityPermissionCheckboxOutlet =
        new QCheckBox(qtTrId("AllowAccessibility"), securityView);
    encryptMetadataCheckboxOutlet = new QCheckBox(qtTrId("MetadataReadable"), securityView);
    form->addRow(extractPermissionCheckboxOutlet);
    form->addRow(accessibilityPermissionCheckboxOutlet);
    form->addRow(encryptMetadataCheckboxOutlet);

    m_controlsByKey.insert(key(keys::EncryptLevel), encryptionLevelPopupButtonOutlet);
    m_controlsByKey.insert(key(keys::ReqdDocLOpenPass), reqdDocOpenPasswordCheckboxOutlet);
    m_controlsByKey.insert(key(keys::OpenPass), docOpenPasswordSecureTextFieldOutlet);
    m_controlsByKey.insert(key(keys::ReqdPerPass), reqdPermissionPasswordCheckboxOutlet);
    m_controlsByKey.insert(key(keys::PerPass), permissionPasswordSecureTextFieldOutlet);
    m_controlsByKey.insert(key(keys::Printing), printingOptionsPopupButtonOutlet);
    m_controlsByKey.insert(key(keys::Changes), changesAllowedPopupButtonOutlet);
    m_controlsByKey.insert(key(keys::Extraction), extractPermissionCheckboxOutlet);
    m_controlsByKey.insert(key(keys::Acceessibility), accessibilityPermissionCheckboxOutlet);
    m_controlsByKey.insert(key(keys::EncryptMetadata), encryptMetadataCheckboxOutlet);
    selectTag(encryptionLevelPopupButtonOutlet, -1);
    setEncryptionLevel();
}

void OptionPanels::setEncryptionLevel()
{
    const int level = tagOf(encryptionLevelPopupButtonOutlet);
    PdfPasswordField* fields[] = {docOpenPasswordSecureTextFieldOutlet,
                                  permissionPasswordSecureTextFieldOutlet};
    if (level == 0 || level == 1) {
        for (PdfPasswordField* field : fields) {
            if (field->isUTF8())
                field->convertToPDFDocEncoding();
            field->setIsUTF8(false);
        }
        // Both fields hold only what the level can carry, whatever they held before.
        for (PdfPasswordField* field : fields)
            field->convertToPDFDocEncoding();
        enableDisableSecurityOptions(true);
    } else if (level == 2 || level == 3) {
        for (PdfPasswordField* field : fields)
            field->setIsUTF8(true);
        enableDisableSecurityOptions(true);
    } else {
        enableDisableSecurityOptions(false);
    }
}

void OptionPanels::showPasswordsNotKept()
{
    passwordsNotKeptLabel->show();
}

void OptionPanels::enableDisableSecurityOptions(bool on)
{
    // Choosing a level asks for both passwords and keeps the metadata readable, the usual
    // protection; the user unticks what is not wanted.
    reqdDocOpenPasswordCheckboxOutlet->setChecked(on);
    reqdDocOpenPasswordCheckboxOutlet->setEnabled(on);
    setReqdDocOpenPassword();
    reqdPermissionPasswordCheckboxOutlet->setChecked(on);
    reqdPermissionPasswordCheckboxOutlet->setEnabled(on);
    setReqdDocPermissionPassword();
    encryptMetadataCheckboxOutlet->setChecked(on);
    encryptMetadataCheckboxOutlet->setEnabled(on);
    setLabelEnabled(encryptionLevelStaticTextOutlet, true);
}

void OptionPanels::setReqdDocOpenPassword()
{
    enableDisableDocOpenPasswordOptions(reqdDocOpenPasswordCheckboxOutlet->isChecked());
}

void OptionPanels::enableDisableDocOpenPasswordOptions(bool on)
{
    setLabelEnabled(docOpenPasswordStaticTextOutlet, on);
    docOpenPasswordSecureTextFieldOutlet->setEnabled(on);
    if (!on)
        docOpenPasswordSecureTextFieldOutlet->clear();
}

void OptionPanels::setReqdDocPermissionPassword()
{
    const bool on = reqdPermissionPasswordCheckboxOutlet->isChecked();
    enableDisablePermissionPasswordOptions(on);
    // With a permissions password everything starts forbidden; without one nothing is.
    selectTag(printingOptionsPopupButtonOutlet, on ? 0 : 2);
    selectTag(changesAllowedPopupButtonOutlet, on ? 0 : 4);
    extractPermissionCheckboxOutlet->setChecked(!on);
    accessibilityPermissionCheckboxOutlet->setChecked(!on);
}

void OptionPanels::enableDisablePermissionPasswordOptions(bool on)
{
    for (QWidget* control : {static_cast<QWidget*>(permissionPasswordSecureTextFieldOutlet),
                             static_cast<QWidget*>(permissionPasswordStaticTextOutlet),
                             static_cast<QWidget*>(printingOptionsStaticTextOutlet),
                             static_cast<QWidget*>(printingOptionsPopupButtonOutlet),
                             static_cast<QWidget*>(changesAllowedPopupButtonOutlet),
                             static_cast<QWidget*>(changesAllowedStaticTextOutlet),
                             static_cast<QWidget*>(extractPermissionCheckboxOutlet),
                             static_cast<QWidget*>(accessibilityPermissionCheckboxOutlet)})
        control->setEnabled(on);
    if (!on)
        permissionPasswordSecureTextFieldOutlet->clear();
}

void OptionPanels::enableDisableSecurityPanel(bool on)
{
    if (on)
        enableDisableSecurityOptions(tagOf(encryptionLevelPopupButtonOutlet) != -1);
    else
        enableDisableSecurityOptions(false);
    encryptionLevelPopupButtonOutlet->setEnabled(on);
}

void OptionPanels::tell(const char* messageKey, QWidget* field)
{
    if (m_alert)
        m_alert(qtTrId(messageKey), QString(), {qtTrId("OkButtonString")});
    Q_EMIT showField(field);
}

bool OptionPanels::confirmPassword(PdfPasswordField* field, bool open)
{
    QDialog sheet(m_owner ? m_owner->window() : nullptr);
    sheet.setObjectName(QStringLiteral("confirmPasswordWindowOutlet"));
    sheet.setWindowModality(Qt::WindowModal);
    sheet.setWindowTitle(qtTrId(open ? "DocOpenPassword" : "PermissionPassword"));
    auto* layout = new QVBoxLayout(&sheet);
    auto* message =
        new QLabel(qtTrId(open ? "DocOpenPasswordMessage" : "PermissionPasswordMessage"), &sheet);
    message->setWordWrap(true);
    auto* confirmation = new QLineEdit(&sheet);
    confirmation->setObjectName(QStringLiteral("confirmPasswordSecureTextFieldOutlet"));
    confirmation->setEchoMode(QLineEdit::Password);
    auto* label = fieldLabel(open ? "DocOpenPassword" : "PermissionPassword", confirmation, &sheet);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &sheet);
    layout->addWidget(message);
    layout->addWidget(label);
    layout->addWidget(confirmation);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &sheet, [&] {
        if (confirmation->text() == field->text()) {
            sheet.accept();
            return;
        }
        confirmation->clear();
        if (m_alert)
            m_alert(qtTrId("InvalidPassword"), qtTrId("PasswordWrong"), {qtTrId("OkButtonString")});
    });
    connect(buttons, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
    const bool confirmed = sheet.exec() == QDialog::Accepted;
    confirmation->clear();
    return confirmed;
}

bool OptionPanels::validateSecurityOptions()
{
    if (pdfAOn || tagOf(encryptionLevelPopupButtonOutlet) == -1)
        return true;
    const bool open = reqdDocOpenPasswordCheckboxOutlet->isChecked();
    const bool permissions = reqdPermissionPasswordCheckboxOutlet->isChecked();
    if (!open && !permissions)
        return true;
    if (open) {
        if (docOpenPasswordSecureTextFieldOutlet->text().isEmpty()) {
            tell("docPasswordIsEmpty", docOpenPasswordSecureTextFieldOutlet);
            return false;
        }
        if (!confirmPassword(docOpenPasswordSecureTextFieldOutlet, true))
            return false;
        if (permissions && permissionPasswordSecureTextFieldOutlet->text() ==
                               docOpenPasswordSecureTextFieldOutlet->text()) {
            tell("PasswordSame", permissionPasswordSecureTextFieldOutlet);
            return false;
        }
    }
    if (!permissions)
        return true;
    if (permissionPasswordSecureTextFieldOutlet->text().isEmpty()) {
        tell("permissionPasswordIsEmpty", permissionPasswordSecureTextFieldOutlet);
        return false;
    }
    return confirmPassword(permissionPasswordSecureTextFieldOutlet, false);
}

// ---- Metadata ----

void OptionPanels::buildMetadata()
{
    metadataView = new QWidget(m_owner);
    metadataView->setObjectName(QStringLiteral("metadataView"));
    auto* form = new QFormLayout(metadataView);
    const auto field = [&](QLineEdit*& edit, const char* labelKey, const char* optionKey) {
        edit = new QLineEdit(metadataView);
        form->addRow(fieldLabel(labelKey, edit, metadataView), edit);
        m_controlsByKey.insert(key(optionKey), edit);
    };
    field(mTitleEditFieldOutlet, "MetadataTitleLabel", keys::MetadataTitle);
    field(mAuthorEditFieldOutlet, "MetadataAuthorLabel", keys::MetadataAuthor);
    field(mSubjectEditFieldOutlet, "MetadataSubjectLabel", keys::MetadataSubject);
    field(mKeywordsEditFieldOutlet, "MetadataKeywordsLabel", keys::MetadataKeywords);
    overrideMetadaForDocumentsCheckBoxOutlet =
        new QCheckBox(qtTrId("OverrideMetadataCheckBox"), metadataView);
    form->addRow(overrideMetadaForDocumentsCheckBoxOutlet);
    m_controlsByKey.insert(key(keys::OverrideMetadaForDocuments),
                           overrideMetadaForDocumentsCheckBoxOutlet);
}

// ---- Destination Path ----

void OptionPanels::buildDestination()
{
    destinationPathView = new QWidget(m_owner);
    destinationPathView->setObjectName(QStringLiteral("destinationPathView"));
    auto* layout = new QVBoxLayout(destinationPathView);
    destinationOptionRadio = new QButtonGroup(destinationPathView);
    const char* choices[] = {"DestinationAsk", "DestinationFixedFolder", "DestinationBeside"};
    for (int tag = 0; tag < 3; ++tag) {
        auto* radio = new QRadioButton(qtTrId(choices[tag]), destinationPathView);
        destinationOptionRadio->addButton(radio, tag);
        layout->addWidget(radio);
        if (tag == 1) {
            auto* folderRow = new QHBoxLayout;
            folderRow->setContentsMargins(24, 0, 0, 0);
            destinationPathLabel = new QLabel(destinationPathView);
            destinationPathLabel->setObjectName(QStringLiteral("destinationPathLabel"));
            destinationPathLabel->setTextFormat(Qt::RichText);
            destinationPathLabel->setOpenExternalLinks(false);
            destinationPathLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                                          Qt::LinksAccessibleByKeyboard);
            setDestinationButton =
                new QPushButton(qtTrId("SetDestinationButton"), destinationPathView);
            openDestinationButton =
                new QPushButton(qtTrId("OpenDestinationButton"), destinationPathView);
            folderRow->addWidget(destinationPathLabel, 1);
            folderRow->addWidget(setDestinationButton);
            folderRow->addWidget(openDestinationButton);
            layout->addLayout(folderRow);
            destinationPathViewCntr = new FolderDropBox(destinationPathView);
            destinationPathViewCntr->setText(qtTrId("DropFolderHere"));
            destinationPathViewCntr->setAccessibleName(qtTrId("DropFolderHere"));
            auto* dropRow = new QHBoxLayout;
            dropRow->setContentsMargins(24, 0, 0, 0);
            dropRow->addWidget(destinationPathViewCntr);
            layout->addLayout(dropRow);
        }
    }
    connect(destinationOptionRadio, &QButtonGroup::idClicked, this,
            [this] { DestinationOptionRadioButtonChangeAction(); });
    connect(setDestinationButton, &QPushButton::clicked, this,
            &OptionPanels::destinationFolderRequested);
    connect(openDestinationButton, &QPushButton::clicked, this, [this] {
        if (!m_destinationFolder.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(m_destinationFolder));
    });
    connect(destinationPathLabel, &QLabel::linkActivated, this, [this] {
        if (!m_destinationFolder.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(m_destinationFolder));
    });
    connect(destinationPathViewCntr, &FolderDropBox::folderDropped, this,
            &OptionPanels::SetDestinationURL);

    destinationPathMaintainDirCheckBoxOutlet =
        new QCheckBox(qtTrId("MaintainDirCheckBox"), destinationPathView);
    destinationPathOverwriteExistingFileCheckBoxOutlet =
        new QCheckBox(qtTrId("OverwriteExistingCheckBox"), destinationPathView);
    destinationPathKeepExtensionInFileNameCheckBoxOutlet =
        new QCheckBox(qtTrId("KeepExtensionCheckBox"), destinationPathView);
    doNotShowSuccessAlertCheckBoxOutlet =
        new QCheckBox(qtTrId("DoNotShowSuccessAlertCheckBox"), destinationPathView);
    // Linux keeps no creation date a program could set: the first box copies the date the
    // source was last read, the second its modification date.
    preserveCreatedDateCheckButton =
        new QCheckBox(qtTrId("PreserveAccessDateCheckBox"), destinationPathView);
    preserveModifiedDateCheckButton =
        new QCheckBox(qtTrId("PreserveModificationDateCheckBox"), destinationPathView);
    for (QCheckBox* box : {destinationPathMaintainDirCheckBoxOutlet,
                           destinationPathOverwriteExistingFileCheckBoxOutlet,
                           destinationPathKeepExtensionInFileNameCheckBoxOutlet,
                           doNotShowSuccessAlertCheckBoxOutlet, preserveCreatedDateCheckButton})
        layout->addWidget(box);
    auto* modified = new QHBoxLayout;
    modified->setContentsMargins(24, 0, 0, 0);
    modified->addWidget(preserveModifiedDateCheckButton);
    layout->addLayout(modified);
    // Asked once the click is over, so the click (a screen reader's too) returns at once.
    connect(destinationPathOverwriteExistingFileCheckBoxOutlet, &QCheckBox::clicked, this,
            &OptionPanels::changeOverwriteExistingFile, Qt::QueuedConnection);
    connect(preserveCreatedDateCheckButton, &QCheckBox::toggled, this,
            &OptionPanels::PreserveCreationDateAction);

    m_controlsByKey.insert(key(keys::DestinationPathOption), destinationOptionRadio->button(0));
    m_controlsByKey.insert(key(keys::DestinationURL), setDestinationButton);
    m_controlsByKey.insert(key(keys::DestinationPathMaintainDir),
                           destinationPathMaintainDirCheckBoxOutlet);
    m_controlsByKey.insert(key(keys::DestinationPathOverwriteExistingFile),
                           destinationPathOverwriteExistingFileCheckBoxOutlet);
    m_controlsByKey.insert(key(keys::DestinationPathKeepExtensionInFileName),
                           destinationPathKeepExtensionInFileNameCheckBoxOutlet);
    m_controlsByKey.insert(key(keys::DoNotShowSuccessAlert), doNotShowSuccessAlertCheckBoxOutlet);
    m_controlsByKey.insert(key(keys::PrsereveCreationDate), preserveCreatedDateCheckButton);
    m_controlsByKey.insert(key(keys::PrsereveModificaionDate), preserveModifiedDateCheckButton);
    selectRadio(destinationOptionRadio, 0);
    PreserveCreationDateAction();
    DestinationOptionRadioButtonChangeAction();
}

void OptionPanels::setDestinationPathString()
{
    const bool enabled = destinationOptionRadio->checkedId() == 1;
    if (m_destinationFolder.isEmpty()) {
        destinationPathLabel->setText(qtTrId("NoDestinationFolder"));
        destinationPathLabel->setToolTip(QString());
    } else if (enabled) {
        destinationPathLabel->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                          .arg(QUrl::fromLocalFile(m_destinationFolder)
                                                   .toString(QUrl::FullyEncoded)
                                                   .toHtmlEscaped(),
                                               m_destinationFolder.toHtmlEscaped()));
        destinationPathLabel->setToolTip(m_destinationFolder);
    } else {
        destinationPathLabel->setText(m_destinationFolder.toHtmlEscaped());
        destinationPathLabel->setToolTip(m_destinationFolder);
    }
    destinationPathLabel->setAccessibleName(
        m_destinationFolder.isEmpty() ? qtTrId("NoDestinationFolder") : m_destinationFolder);
    destinationPathLabel->setEnabled(enabled);
}

void OptionPanels::SetDestinationURL(const QString& folder)
{
    const QFileInfo info(folder);
    m_destinationFolder = info.isDir() ? info.absoluteFilePath() : QString();
    setDestinationPathString();
    openDestinationButton->setEnabled(destinationOptionRadio->checkedId() == 1 &&
                                      !m_destinationFolder.isEmpty());
}

void OptionPanels::DestinationOptionRadioButtonChangeAction()
{
    const int tag = destinationOptionRadio->checkedId();
    QCheckBox* forced[] = {destinationPathMaintainDirCheckBoxOutlet,
                           destinationPathOverwriteExistingFileCheckBoxOutlet,
                           destinationPathKeepExtensionInFileNameCheckBoxOutlet};
    const char* forcedKeys[] = {keys::DestinationPathMaintainDir,
                                keys::DestinationPathOverwriteExistingFile,
                                keys::DestinationPathKeepExtensionInFileName};
    if (tag == 2) {
        // Beside the source a file always replaces its own PDF and never keeps the extension
        // or a tree; the user's own choices wait in the temporary state.
        if (forced[0]->isEnabled() || forced[1]->isEnabled() || forced[2]->isEnabled()) {
            for (int i = 0; i < 3; ++i)
                m_temp->insert(key(forcedKeys[i]), forced[i]->isChecked());
        }
        forced[0]->setChecked(false);
        forced[1]->setChecked(true);
        forced[2]->setChecked(false);
        for (QCheckBox* box : forced)
            box->setEnabled(false);
        setDestinationButton->setEnabled(false);
        openDestinationButton->setEnabled(false);
        destinationPathViewCntr->setAllowDragAndDrop(false);
        destinationPathViewCntr->setEnabled(false);
        setDestinationPathString();
        return;
    }
    const bool fixed = tag == 1;
    setDestinationButton->setEnabled(fixed);
    openDestinationButton->setEnabled(fixed && !m_destinationFolder.isEmpty());
    destinationPathViewCntr->setAllowDragAndDrop(fixed);
    destinationPathViewCntr->setEnabled(fixed);
    setDestinationPathString();
    if (!forced[0]->isEnabled() || !forced[1]->isEnabled() || !forced[2]->isEnabled()) {
        for (int i = 0; i < 3; ++i) {
            const QString name = key(forcedKeys[i]);
            if (m_temp->contains(name))
                forced[i]->setChecked(m_temp->take(name).toBool());
        }
    }
    for (QCheckBox* box : forced)
        box->setEnabled(true);
}

void OptionPanels::changeOverwriteExistingFile()
{
    if (!destinationPathOverwriteExistingFileCheckBoxOutlet->isChecked() || !m_alert)
        return;
    const int answer = m_alert(qtTrId("overwriteExistinFileConfirmTitle"),
                               qtTrId("overwriteExistinFileConfirmMsg"),
                               {qtTrId("DiscardButtonTitle1"), qtTrId("OkButtonString")});
    if (answer == 1)
        destinationPathOverwriteExistingFileCheckBoxOutlet->setChecked(false);
}

void OptionPanels::PreserveCreationDateAction()
{
    preserveModifiedDateCheckButton->setEnabled(preserveCreatedDateCheckButton->isChecked());
}

// ---- Load and store ----

void OptionPanels::load(const ControlStateRecord& c)
{
    // Image Options.
    selectTag(colorModelPopUpOutlet, c.intValue(key(keys::ColorSpaceModel)));
    selectTag(imageDataPopUpOutlet, c.intValue(key(keys::ImageDataOption)));
    imageCompressionQuaitySliderOutlet->setValue(
        int(std::lround(c.value(key(keys::JPEGQuality)).toDouble() * 100.0)));
    selectRadio(pageSizeOptionRadioOutlet, c.intValue(key(keys::ImagePageSizeOption)));
    downsampleImageCheckBoxOutlet->setChecked(c.intValue(key(keys::DownSampleState)) != 0);
    downsampleImageComboBoxOutlet->setEditText(
        QString::number(c.intValue(key(keys::DownSampleValue))));
    ImageQualitySliderAction();
    ChangeImageDataPopup();
    ChangeDownSampleCheckBox();

    // Page Setup: the stored item when it names a size, else A4; then the turn.
    reloadPresetItems();
    int item = c.intValue(key(keys::PresetIndex));
    if (item <= 1 || item >= PageSizePopupOutlet->count() || item == 16)
        item = kDefaultPageSizeItem;
    selectRadio(orientationRadioButtonOutlet, 0);
    PageSizePopupOutlet->setCurrentIndex(item);
    ChangePageSizePresetPopup(item);
    if (c.intValue(key(keys::PageSetupOrientationOption)) != 0) {
        selectRadio(orientationRadioButtonOutlet, 1);
        ChangePageOrientationRadioButtonAction();
    }
    if (c.isSet(key(keys::PageWidth))) {
        // Fields given by the caller (as folivo-cli does) win over the list's size.
        currentSizeFormatType = c.intValue(key(keys::PageSizeUnit));
        selectTag(inSizeTypePopupOutlet, currentSizeFormatType);
        setPageValues(
            c.value(key(keys::PageWidth)).toDouble(), c.value(key(keys::PageHeight)).toDouble(),
            c.value(key(keys::LeftMargin)).toDouble(), c.value(key(keys::TopMargin)).toDouble(),
            c.value(key(keys::RightMargin)).toDouble(),
            c.value(key(keys::BottomMargin)).toDouble());
    }
    centerAlignHorizontallyCheckButton->setChecked(
        c.boolValue(key(keys::PageSetupCenterAlignHorizontally)));
    centerAlignVerticallyCheckButton->setChecked(
        c.boolValue(key(keys::PageSetupCenterAlignVertically)));

    // Initial View.
    selectTag(navigationTabPopupButtonOutlet, c.intValue(key(keys::InitialView)));
    selectTag(pageLayoutPopUpButtonOutlet, c.intValue(key(keys::PageLayout)));
    const int magnification = c.intValue(key(keys::Magnification));
    if (magnification >= 0 && magnification < magnificationScaleComboBoxOutlet->count()) {
        magnificationScaleComboBoxOutlet->setCurrentIndex(magnification);
    } else {
        magnificationScaleComboBoxOutlet->setCurrentIndex(-1);
        magnificationScaleComboBoxOutlet->setEditText(
            QStringLiteral("%1%").arg(c.intValue(key(keys::Zoom))));
    }
    openPageTextFieldOutlet->setText(QString::number(c.intValue(key(keys::InitialPage))));

    // User Interface.
    resizeWindowToInitialPageButtonOutlet->setChecked(
        c.boolValue(key(keys::ResizeWindowToInitialPage)));
    centerWindowOnScreenButtonOutlet->setChecked(c.boolValue(key(keys::CenterWindow)));
    openInFullScreenButtonOutlet->setChecked(c.boolValue(key(keys::OpenInFullScreenMode)));
    displayDocumentTitleButtonOutlet->setChecked(c.boolValue(key(keys::DisplayPDFDocumentTitle)));
    hideToolbarsButtonOutlet->setChecked(c.boolValue(key(keys::HideViewerToolbar)));
    hideWindowsControlsButtonOutlet->setChecked(c.boolValue(key(keys::HideViewerWindowControls)));
    hideMenuBarButtonOutlet->setChecked(c.boolValue(key(keys::HideViewerMenubar)));
    enableDisableUserInterfaceAction();

    // Security, in the order its rules need: the level ticks the boxes, the boxes set the
    // permissions, then the stored choices.
    selectTag(encryptionLevelPopupButtonOutlet, c.intValue(key(keys::EncryptLevel)));
    setEncryptionLevel();
    // Each step only for what was stored; the rest stays as the level's rule left it.
    const auto stored = [&c](const char* name) { return c.isSet(key(name)); };
    if (tagOf(encryptionLevelPopupButtonOutlet) != -1) {
        if (stored(keys::EncryptMetadata))
            encryptMetadataCheckboxOutlet->setChecked(c.boolValue(key(keys::EncryptMetadata)));
        if (stored(keys::ReqdDocLOpenPass)) {
            reqdDocOpenPasswordCheckboxOutlet->setChecked(c.boolValue(key(keys::ReqdDocLOpenPass)));
            setReqdDocOpenPassword();
        }
        if (stored(keys::OpenPass) && reqdDocOpenPasswordCheckboxOutlet->isChecked())
            docOpenPasswordSecureTextFieldOutlet->setText(c.stringValue(key(keys::OpenPass)));
        if (stored(keys::ReqdPerPass)) {
            reqdPermissionPasswordCheckboxOutlet->setChecked(c.boolValue(key(keys::ReqdPerPass)));
            setReqdDocPermissionPassword();
        }
        if (reqdPermissionPasswordCheckboxOutlet->isChecked()) {
            if (stored(keys::PerPass))
                permissionPasswordSecureTextFieldOutlet->setText(c.stringValue(key(keys::PerPass)));
            if (stored(keys::Printing))
                selectTag(printingOptionsPopupButtonOutlet, c.intValue(key(keys::Printing)));
            if (stored(keys::Changes))
                selectTag(changesAllowedPopupButtonOutlet, c.intValue(key(keys::Changes)));
            if (stored(keys::Extraction))
                extractPermissionCheckboxOutlet->setChecked(c.boolValue(key(keys::Extraction)));
            if (stored(keys::Acceessibility))
                accessibilityPermissionCheckboxOutlet->setChecked(
                    c.boolValue(key(keys::Acceessibility)));
        }
        if (!docOpenPasswordSecureTextFieldOutlet->isUTF8())
            docOpenPasswordSecureTextFieldOutlet->convertToPDFDocEncoding();
        if (!permissionPasswordSecureTextFieldOutlet->isUTF8())
            permissionPasswordSecureTextFieldOutlet->convertToPDFDocEncoding();
    }
    pdfAOn = c.boolValue(key(keys::PDFA1A));
    if (pdfAOn)
        enableDisableSecurityPanel(false);

    // Metadata.
    mTitleEditFieldOutlet->setText(c.stringValue(key(keys::MetadataTitle)));
    mAuthorEditFieldOutlet->setText(c.stringValue(key(keys::MetadataAuthor)));
    mSubjectEditFieldOutlet->setText(c.stringValue(key(keys::MetadataSubject)));
    mKeywordsEditFieldOutlet->setText(c.stringValue(key(keys::MetadataKeywords)));
    overrideMetadaForDocumentsCheckBoxOutlet->setChecked(
        c.boolValue(key(keys::OverrideMetadaForDocuments)));

    // Destination Path: the boxes as stored, then the choice, which may force three of them.
    SetDestinationURL(c.stringValue(key(keys::DestinationURL)));
    destinationPathMaintainDirCheckBoxOutlet->setChecked(
        c.boolValue(key(keys::DestinationPathMaintainDir)));
    destinationPathOverwriteExistingFileCheckBoxOutlet->setChecked(
        c.boolValue(key(keys::DestinationPathOverwriteExistingFile)));
    destinationPathKeepExtensionInFileNameCheckBoxOutlet->setChecked(
        c.boolValue(key(keys::DestinationPathKeepExtensionInFileName)));
    doNotShowSuccessAlertCheckBoxOutlet->setChecked(c.boolValue(key(keys::DoNotShowSuccessAlert)));
    preserveCreatedDateCheckButton->setChecked(c.boolValue(key(keys::PrsereveCreationDate)));
    preserveModifiedDateCheckButton->setChecked(c.boolValue(key(keys::PrsereveModificaionDate)));
    PreserveCreationDateAction();
    for (QAbstractButton* box : destinationOptionRadio->buttons())
        box->setEnabled(true);
    for (QCheckBox* box : {destinationPathMaintainDirCheckBoxOutlet,
                           destinationPathOverwriteExistingFileCheckBoxOutlet,
                           destinationPathKeepExtensionInFileNameCheckBoxOutlet})
        box->setEnabled(true);
    selectRadio(destinationOptionRadio, c.intValue(key(keys::DestinationPathOption)));
    DestinationOptionRadioButtonChangeAction();
}

void OptionPanels::store(ControlStateRecord& c) const
{
    c.setValue(key(keys::ColorSpaceModel), tagOf(colorModelPopUpOutlet));
    c.setValue(key(keys::ImageDataOption), tagOf(imageDataPopUpOutlet));
    c.setValue(key(keys::JPEGQuality), imageCompressionQuaitySliderOutlet->value() / 100.0);
    c.setValue(key(keys::ImagePageSizeOption), pageSizeOptionRadioOutlet->checkedId());
    c.setValue(key(keys::DownSampleState), downsampleImageCheckBoxOutlet->isChecked() ? 1 : 0);
    c.setValue(key(keys::DownSampleValue), downsampleImageComboBoxOutlet->value());

    c.setValue(key(keys::PresetIndex), PageSizePopupOutlet->currentIndex());
    c.setValue(key(keys::PageSetupOrientationOption), orientationRadioButtonOutlet->checkedId());
    c.setValue(key(keys::PageSetupCenterAlignHorizontally),
               centerAlignHorizontallyCheckButton->isChecked());
    c.setValue(key(keys::PageSetupCenterAlignVertically),
               centerAlignVerticallyCheckButton->isChecked());
    c.setValue(key(keys::PageSizeUnit), currentSizeFormatType);
    c.setValue(key(keys::PageWidth), widthEditFieldOutlet->value());
    c.setValue(key(keys::PageHeight), heightEditFieldOutlet->value());
    c.setValue(key(keys::LeftMargin), leftEditFieldOutlet->value());
    c.setValue(key(keys::TopMargin), topEditFieldOutlet->value());
    c.setValue(key(keys::RightMargin), rightEditFieldOutlet->value());
    c.setValue(key(keys::BottomMargin), bottomEditFieldOutlet->value());

    c.setValue(key(keys::InitialView), tagOf(navigationTabPopupButtonOutlet));
    c.setValue(key(keys::PageLayout), tagOf(pageLayoutPopUpButtonOutlet));
    const ScaleComboBox* box = magnificationScaleComboBoxOutlet;
    const bool typed =
        box->currentIndex() < 0 || box->currentText() != box->itemText(box->currentIndex());
    const int magnification = typed ? -1 : box->currentIndex();
    c.setValue(key(keys::Magnification), magnification);
    if (magnification == -1 || magnification > 5)
        c.setValue(key(keys::Zoom), box->value());
    c.setValue(key(keys::InitialPage), openPageTextFieldOutlet->value());

    c.setValue(key(keys::ResizeWindowToInitialPage),
               resizeWindowToInitialPageButtonOutlet->isChecked());
    c.setValue(key(keys::CenterWindow), centerWindowOnScreenButtonOutlet->isChecked());
    c.setValue(key(keys::OpenInFullScreenMode), openInFullScreenButtonOutlet->isChecked());
    c.setValue(key(keys::DisplayPDFDocumentTitle), displayDocumentTitleButtonOutlet->isChecked());
    c.setValue(key(keys::HideViewerMenubar), hideMenuBarButtonOutlet->isChecked());
    c.setValue(key(keys::HideViewerToolbar), hideToolbarsButtonOutlet->isChecked());
    c.setValue(key(keys::HideViewerWindowControls), hideWindowsControlsButtonOutlet->isChecked());

    c.setValue(key(keys::EncryptLevel), tagOf(encryptionLevelPopupButtonOutlet));
    c.setValue(key(keys::ReqdDocLOpenPass), reqdDocOpenPasswordCheckboxOutlet->isChecked());
    c.setValue(key(keys::OpenPass), docOpenPasswordSecureTextFieldOutlet->text());
    c.setValue(key(keys::ReqdPerPass), reqdPermissionPasswordCheckboxOutlet->isChecked());
    c.setValue(key(keys::PerPass), permissionPasswordSecureTextFieldOutlet->text());
    c.setValue(key(keys::Printing), tagOf(printingOptionsPopupButtonOutlet));
    c.setValue(key(keys::Changes), tagOf(changesAllowedPopupButtonOutlet));
    c.setValue(key(keys::Extraction), extractPermissionCheckboxOutlet->isChecked());
    c.setValue(key(keys::Acceessibility), accessibilityPermissionCheckboxOutlet->isChecked());
    c.setValue(key(keys::EncryptMetadata), encryptMetadataCheckboxOutlet->isChecked());

    c.setValue(key(keys::MetadataTitle), mTitleEditFieldOutlet->text());
    c.setValue(key(keys::MetadataAuthor), mAuthorEditFieldOutlet->text());
    c.setValue(key(keys::MetadataSubject), mSubjectEditFieldOutlet->text());
    c.setValue(key(keys::MetadataKeywords), mKeywordsEditFieldOutlet->text());
    c.setValue(key(keys::OverrideMetadaForDocuments),
               overrideMetadaForDocumentsCheckBoxOutlet->isChecked());

    c.setValue(key(keys::DestinationURL), m_destinationFolder);
    c.setValue(key(keys::DestinationPathOption), destinationOptionRadio->checkedId());
    c.setValue(key(keys::DestinationPathMaintainDir),
               destinationPathMaintainDirCheckBoxOutlet->isChecked());
    c.setValue(key(keys::DestinationPathOverwriteExistingFile),
               destinationPathOverwriteExistingFileCheckBoxOutlet->isChecked());
    c.setValue(key(keys::DestinationPathKeepExtensionInFileName),
               destinationPathKeepExtensionInFileNameCheckBoxOutlet->isChecked());
    c.setValue(key(keys::DoNotShowSuccessAlert), doNotShowSuccessAlertCheckBoxOutlet->isChecked());
    c.setValue(key(keys::PrsereveCreationDate), preserveCreatedDateCheckButton->isChecked());
    c.setValue(key(keys::PrsereveModificaionDate), preserveModifiedDateCheckButton->isChecked());
}

QHash<QString, QString> OptionPanels::pageFieldTexts() const
{
    return {{key(keys::PageWidth), widthEditFieldOutlet->text()},
            {key(keys::PageHeight), heightEditFieldOutlet->text()},
            {key(keys::LeftMargin), leftEditFieldOutlet->text()},
            {key(keys::TopMargin), topEditFieldOutlet->text()},
            {key(keys::RightMargin), rightEditFieldOutlet->text()},
            {key(keys::BottomMargin), bottomEditFieldOutlet->text()}};
}

} // namespace folivo
