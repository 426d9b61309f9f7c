#include "finishing/ViewAndLinks.h"

namespace folivo {

// To come: InitialView, PageLayout, Magnification, Zoom and InitialPage into the job.
void fillInitialViewOptions(FinishingJobOptions&, const QVariantMap&) {}

// To come: the seven window and viewer flags into uiFlags.
void fillInterfaceOptions(FinishingJobOptions&, const QVariantMap&) {}

// To come: "/PageMode", "/PageLayout", "/OpenAction" and "/ViewerPreferences".
void writeInitialView(QPDF&, int, int, std::uint64_t, int, int, double) {}

// To come: explicit and named link destinations of copied pages repaired.
void repairLinkDestinations(QPDF&, QPDFObjectHandle, QPDFObjectHandle,
                            const std::map<QPDFObjGen, QPDFObjectHandle>&)
{}

} // namespace folivo
