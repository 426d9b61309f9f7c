#pragma once

#include "finishing/Destinations.h"
#include "finishing/FinishingJobOptions.h"

#include <QVariantMap>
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

// Sets applyInitialView and takes InitialView, PageLayout, Magnification (above 5
// and -1 mean a zoom factor: 6), Zoom (a percentage, read with Magnification)
// and InitialPage (one-based) from the options dictionary; absent keys leave
// their fields alone.
void fillInitialViewOptions(FinishingJobOptions& options, const QVariantMap& extraOptions);

// Rebuilds uiFlags from the seven window and viewer flags of the options
// dictionary; absent keys leave their bits clear.
void fillInterfaceOptions(FinishingJobOptions& options, const QVariantMap& extraOptions);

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
// output. copiedPages holds the pages of foreignPage's document taken into the
// output. Pages of primary itself are left alone.
void repairLinkDestinations(QPDF& primary, QPDFObjectHandle foreignPage, QPDFObjectHandle copy,
                            const CopiedPages& copiedPages);

} // namespace folivo
