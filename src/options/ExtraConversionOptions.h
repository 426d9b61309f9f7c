#pragma once

#include "finishing/FinishingRecords.h"
#include "options/OptionKeys.h"

namespace folivo {

// The metadata that replaces the sources' own: each field only when the metadata override
// is on and the field is not empty.
MetadataOverride getMetadataViewOptions(const ControlStateRecord& state);

// The page mode, layout, magnification (the index of the magnification item, -1 for a
// typed value), zoom (the percentage, used for a typed value or a preset after the six
// fixed kinds) and the opening page (one-based, at least 1).
InitialViewOptions getInitViewOptions(const ControlStateRecord& state);

// The seven window and viewer flags. With both the toolbar and the window controls hidden
// the panel unchecks the menu bar box; states the panel did not make (restored settings,
// the CLI) follow the same rule here.
InterfaceOptions getUserInterfaceViewOptions(const ControlStateRecord& state);

// The view, interface and metadata options of an export, for the finishing job.
ExtraConversionOptions getExtraConversionOptions(const ControlStateRecord& state);

} // namespace folivo
