#pragma once

#include "finishing/FinishingJobOptions.h"

#include <QVariantMap>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <map>

class QPDF;

namespace folivo {

// Fills the initial-view fields of the job from the options dictionary.
void fillInitialViewOptions(FinishingJobOptions& options, const QVariantMap& extraOptions);

// Fills uiFlags from the window and viewer flags of the options dictionary.
void fillInterfaceOptions(FinishingJobOptions& options, const QVariantMap& extraOptions);

// Writes the catalog's page mode, page layout, open action and viewer preferences.
void writeInitialView(QPDF& pdf, int pageMode, int pageLayout, std::uint64_t uiFlags,
                      int magnification, int initialPage, double zoom);

// Points the links of copy (the output's copy of foreignPage) that led to pages of
// their own document at those pages' copies; copiedPages maps each page of
// foreignPage's document taken into the output to its first copy.
void repairLinkDestinations(QPDF& primary, QPDFObjectHandle foreignPage, QPDFObjectHandle copy,
                            const std::map<QPDFObjGen, QPDFObjectHandle>& copiedPages);

} // namespace folivo
