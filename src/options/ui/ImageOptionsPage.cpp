/*
 * Builds the Image Options panel as a form of combo boxes, a quality slider, page size radios and
 * a downsampling row, and binds each to its option key. The bindings carry values both ways; the
 * three update methods only keep the quality label and the enabled states in step with the image
 * data combo, slider and downsample box, both from their change signals and after each load.
 */
#include "options/ui/ImageOptionsPage.h"

#include "engine/AllToPDFConversionOptions.h"
#include "options/ui/NumberFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace folivo {

ImageOptionsPage::ImageOptionsPage(QWidget* parent) : OptionsPage(parent)
{
    setObjectName(QStringLiteral("imageOptionsView"));
    auto* form = new QFormLayout(this);

    m_colorModel = new QComboBox(this);
    // Items carry tags rather than rows, so bindTag stores the tag; kKeepColorModelTag sits beside
    // the engine's colour model values.
    addTagged(m_colorModel, {{ColorModelRGB, "ColorModelRGB"},
                             {ColorModelCMYK, "ColorModelCMYK"},
                             {ColorModelGray, "ColorModelGray"},
                             {kKeepColorModelTag, "ColorModelKeep"}});
    form->addRow(fieldLabel("ColorModelLabel", m_colorModel, this), m_colorModel);

    m_imageData = new QComboBox(this);
    addTagged(m_imageData,
              {{ImageDataJPEG, "ImageDataJPEG"}, {ImageDataKeepOriginal, "ImageDataKeepOriginal"}});
    form->addRow(fieldLabel("ImageDataLabel", m_imageData, this), m_imageData);
    connect(m_imageData, &QComboBox::currentIndexChanged, this,
            &ImageOptionsPage::updateQualityEnabled);

    m_quality = new QSlider(Qt::Horizontal, this);
    // The slider works in whole percent; with the binding's factor of 100 a stored quality of 0.8
    // shows as 80.
    m_quality->setRange(1, 100);
    m_qualityLabel = new QLabel(this);
    // The buddy lets the label's mnemonic move focus to the slider; its text comes from
    // updateQualityLabel.
    m_qualityLabel->setBuddy(m_quality);
    form->addRow(m_qualityLabel, m_quality);
    connect(m_quality, &QSlider::valueChanged, this, &ImageOptionsPage::updateQualityLabel);

    auto* pageSize = new QButtonGroup(this);
    auto* imageSize = new QRadioButton(qtTrId("PageSizeFromImage"), this);
    auto* setupSize = new QRadioButton(qtTrId("PageSizeFromPageSetup"), this);
    // Ids 0 and 1 are what bindId stores for the two page size sources.
    pageSize->addButton(imageSize, 0);
    pageSize->addButton(setupSize, 1);
    auto* sizes = new QVBoxLayout;
    sizes->addWidget(imageSize);
    sizes->addWidget(setupSize);
    form->addRow(new QLabel(qtTrId("PageSizeOptionLabel"), this), sizes);

    m_downsample = new QCheckBox(qtTrId("DownsampleCheckBox"), this);
    m_resolution = new ResolutionComboBox(this);
    // The listed resolutions are suggestions; ResolutionComboBox also takes a typed value, which
    // bindNumber reads.
    for (int dpi : {72, 96, 150, 200, 300, 600})
        m_resolution->addItem(QString::number(dpi));
    m_resolutionLabel = fieldLabel("DownsampleResolutionLabel", m_resolution, this);
    m_dpiLabel = new QLabel(qtTrId("DpiLabel"), this);
    auto* resolution = new QHBoxLayout;
    resolution->addWidget(m_resolutionLabel);
    resolution->addWidget(m_resolution, 1);
    resolution->addWidget(m_dpiLabel);
    form->addRow(m_downsample);
    form->addRow(resolution);
    connect(m_downsample, &QCheckBox::toggled, this, &ImageOptionsPage::updateResolutionEnabled);

    m_bindings.bindTag(keys::ColorSpaceModel, m_colorModel);
    m_bindings.bindTag(keys::ImageDataOption, m_imageData);
    // The quality is kept from 0 to 1.
    m_bindings.bindSlider(keys::JPEGQuality, m_quality, 100.0);
    m_bindings.bindId(keys::ImagePageSizeOption, pageSize);
    m_bindings.bindCheck(keys::DownSampleState, m_downsample);
    m_bindings.bindNumber(keys::DownSampleValue, m_resolution);
    // Sets the quality label text and the enabled states once for the default control values.
    updateDependents();
}

QString ImageOptionsPage::title() const
{
    return qtTrId("ImageOptionsGroupTitle");
}

void ImageOptionsPage::load(const ControlStateRecord& record)
{
    m_bindings.load(record);
    // All three run after loading so the label and enabled states follow the loaded values,
    // whether or not loading emitted the change signals.
    updateDependents();
}

void ImageOptionsPage::updateDependents()
{
    updateQualityLabel();
    updateQualityEnabled();
    updateResolutionEnabled();
}

void ImageOptionsPage::updateQualityEnabled()
{
    // Keeping the original data never encodes a JPEG: there is no quality to choose.
    const bool jpeg = tagOf(m_imageData) == ImageDataJPEG;
    m_quality->setEnabled(jpeg);
    m_qualityLabel->setEnabled(jpeg);
}

void ImageOptionsPage::updateQualityLabel()
{
    // The translated label takes the slider value as its argument, so its text follows each move
    // of the slider.
    m_qualityLabel->setText(qtTrId("JPEGQualityLabel").arg(m_quality->value()));
    // The slider's accessible name is the label text before its first '(', or all of it when there
    // is none, passed through spokenName.
    m_quality->setAccessibleName(
        spokenName(qtTrId("JPEGQualityLabel").section(QLatin1Char('('), 0, 0)));
}

void ImageOptionsPage::updateResolutionEnabled()
{
    // The label and dpi unit dim with the combo so the row reads as one unused field.
    const bool on = m_downsample->isChecked();
    m_resolution->setEnabled(on);
    m_dpiLabel->setEnabled(on);
    m_resolutionLabel->setEnabled(on);
}

} // namespace folivo
