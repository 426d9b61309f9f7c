#pragma once

#include "options/ui/OptionsPage.h"

namespace folivo {

// Metadata: the document information the PDFs get, and whether it replaces what a source
// PDF already has.
class MetadataPage : public OptionsPage {
    Q_OBJECT

public:
    explicit MetadataPage(QWidget* parent);

    OptionPanel panel() const override { return OptionPanel::Metadata; }
    QString title() const override;
};

} // namespace folivo
