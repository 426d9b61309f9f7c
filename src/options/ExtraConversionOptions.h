#pragma once

#include "options/OptionKeys.h"

#include <QVariantMap>

namespace folivo {

// Keys of the options dictionary that the finishing job reads.
namespace extra {
inline constexpr char Title[] = "Title";
inline constexpr char Author[] = "Author";
inline constexpr char Subject[] = "Subject";
inline constexpr char Keywords[] = "Keywords";
} // namespace extra

// Adds Title, Author, Subject and Keywords: each only when the metadata override
// is on and its field is not empty.
void getMetadataViewOptions(const ControlStateRecord& state, QVariantMap& options);

// Adds InitialView, PageLayout, Magnification (the index of the magnification
// item, -1 for a typed value), Zoom (the percentage, only for a typed value or a
// preset after the six fixed kinds) and InitialPage (one-based, at least 1).
void getInitViewOptions(const ControlStateRecord& state, QVariantMap& options);

// Adds the seven window and viewer flags. With both the toolbar and the window
// controls hidden the panel unchecks the menu bar box; states the panel did not
// make (restored settings, the CLI) follow the same rule here.
void getUserInterfaceViewOptions(const ControlStateRecord& state, QVariantMap& options);

// The options dictionary of an export: the initial view, user interface and
// metadata options, in that order.
void getExtraConversionOptions(const ControlStateRecord& state, QVariantMap& options);

} // namespace folivo
