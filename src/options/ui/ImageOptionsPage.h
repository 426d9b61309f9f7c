#pragma once

#include "options/ui/OptionsPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace folivo {

class ResolutionComboBox;

// Image Options: colour model, JPEG or the original data, the JPEG quality, the page size
// source and downsampling.
class ImageOptionsPage : public OptionsPage {
    Q_OBJECT

public:
    explicit ImageOptionsPage(QWidget* parent);

    OptionPanel panel() const override { return OptionPanel::ImageOptions; }
    QString title() const override;
    void load(const ControlStateRecord& record) override;

    // The quality slider's label, which shows the value.
    QLabel* qualityLabel() const { return m_qualityLabel; }

private:
    void updateDependents();
    void updateQualityLabel();
    // The quality slider is used only while page images are JPEGs.
    void updateQualityEnabled();
    void updateResolutionEnabled();

    QComboBox* m_colorModel = nullptr;
    QComboBox* m_imageData = nullptr;
    QSlider* m_quality = nullptr;
    QLabel* m_qualityLabel = nullptr;
    QCheckBox* m_downsample = nullptr;
    ResolutionComboBox* m_resolution = nullptr;
    QLabel* m_resolutionLabel = nullptr;
    QLabel* m_dpiLabel = nullptr;
};

} // namespace folivo
