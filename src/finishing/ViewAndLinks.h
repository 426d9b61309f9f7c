#pragma once

#include "finishing/Destinations.h"
#include "finishing/FinishingJobOptions.h"
#include "finishing/FinishingRecords.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>

class QPDF;

namespace folivo {

// Bits of FinishingJobOptions::uiFlags.
enum ViewerFlag : std::uint64_t {
    FitWindowFlag = 1,
    CenterWindowFlag = 2,
    FullScreenFlag = 4,
    DisplayDocTitleFlag = 8,
    HideMenubarFlag = 16,
    HideToolbarFlag = 32,
    HideWindowUIFlag = 64,
};

// Sets applyInitialView and takes the page mode, layout, magnification (one that
// carriesZoom becomes 6, a zoom factor, with the zoom percentage) and the one-based
// opening page.
void fillInitialViewOptions(FinishingJobOptions& options, const InitialViewOptions& view);

// Rebuilds uiFlags from the seven window and viewer flags.
void fillInterfaceOptions(FinishingJobOptions& options, const InterfaceOptions& ui);

// Writes the catalog's "/PageMode", "/PageLayout", "/OpenAction" (only for a page
// of the output) and a new "/ViewerPreferences". pageMode 0..5 and pageLayout
// 0..6 index the names; other values write nothing for their key. magnification
// 0 keeps the viewer's zoom, 1 actual size, 2 fit page, 3 fit width, 4 fit height,
// 5 fit visible, anything else zoom (1.0 = 100 %).
void writeInitialView(QPDF& pdf, int pageMode, int pageLayout, std::uint64_t uiFlags,
                      int magnification, int initialPage, double zoom);

// Points the links of copy (the output's copy of foreignPage) that led to pages of
// their own document at those pages' copies: explicit destinations whose page the
// library could not map yet, and named destinations, which mean nothing in the
// output. sourceNames are foreignPage's document's, and copiedPages holds its pages taken
// into the output. Pages of primary itself are left alone.
void repairLinkDestinations(QPDF& primary, NamedDestinations& sourceNames,
                            QPDFObjectHandle foreignPage, QPDFObjectHandle copy,
                            const CopiedPages& copiedPages);

// Takes the destination off every link of pdf's pages that leads to no page of pdf
// ([null ...], as copied destinations to pages left out become): a link "/Dest"
// without a page, or a go-to action "/A" whose "/D" has none. The link stays and does
// nothing, as a reader expects of a link without a destination.
void dropLinksLeadingNowhere(QPDF& pdf);

} // namespace folivo
