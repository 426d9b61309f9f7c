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

} // namespace folivo
