#pragma once

#include "options/ui/OptionsPage.h"

namespace folivo {

class ScaleComboBox;

// Initial View: how the PDF opens in a reader (navigation pane, page layout, magnification,
// first page).
class InitialViewPage : public OptionsPage {
    Q_OBJECT

public:
    explicit InitialViewPage(QWidget* parent);

    OptionPanel panel() const override { return OptionPanel::InitialView; }
    QString title() const override;

private:
    // The chosen item of the magnification list, or -1 for a typed zoom.
    int magnification() const;

    ScaleComboBox* m_scale = nullptr;
};

} // namespace folivo
