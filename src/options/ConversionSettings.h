#pragma once

#include "engine/AllToPDFConversionOptions.h"
#include "options/OptionKeys.h"

namespace folivo {

// Fills the page, image and metadata fields of the engine record from the option
// controls; leaves sourceURLs and destinationURL alone. The paper fields are
// converted to points with the unit's factor (an unknown unit counts as points) and,
// in landscape, read from the exchanged fields, because a landscape page setup shows
// the turned paper while the engine expects the upright one. The JPEG quality is
// capped at 0.99; downsampling is taken only when its box is ticked, negative values
// as 0. The metadata fields go into the document attributes whenever they are not
// empty, whether or not the metadata override is on. Always true.
bool GetConversionSettings(const ControlStateRecord& controls, AllToPDFConversionOptions& options,
                           ProgressCallbackInfo* progressCallback = nullptr);

// The creator named in every PDF the engine writes: "Velturn Folivo <version>".
QString conversionCreatorString();

} // namespace folivo
