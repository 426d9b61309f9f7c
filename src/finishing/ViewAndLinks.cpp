/*
 * Carries the job's opening view into a document catalog and keeps links working when pages are
 * copied between documents. fillInitialViewOptions and fillInterfaceOptions store the panel's
 * choices in the job options, and writeInitialView later turns those fields into catalog entries.
 * During a merge repairLinkDestinations points each copied page's links at the copies of their
 * target pages; dropLinksLeadingNowhere then strips destinations that still name no page of the
 * output.
 */
#include "finishing/ViewAndLinks.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <climits>
#include <optional>
#include <set>
#include <utility>

namespace folivo {

namespace {

// The job's magnification for an open action at the zoom of the job's options.
constexpr int kZoomAction = 6;

const char* pageModeName(int pageMode)
{
    static const char* const names[] = {"/UseNone",        "/UseOutlines", "/UseThumbs",
                                        "/UseAttachments", "/UseOC",       "/FullScreen"};
    // Out-of-range modes return null, and writeInitialView then leaves "/PageMode" as it was.
    return pageMode >= 0 && pageMode < 6 ? names[pageMode] : nullptr;
}

const char* pageLayoutName(int pageLayout)
{
    // Indexes 0 and 1 both give "/SinglePage".
    static const char* const names[] = {"/SinglePage",    "/SinglePage",    "/OneColumn",
                                        "/TwoPageLeft",   "/TwoColumnLeft", "/TwoPageRight",
                                        "/TwoColumnRight"};
    return pageLayout >= 0 && pageLayout < 7 ? names[pageLayout] : nullptr;
}

// The open action for page by magnification, or null when the viewer's own
// choice stands.
QPDFObjectHandle openAction(QPDFObjectHandle page, int magnification, bool firstPage, double zoom)
{
    // Viewers read -32768 as "keep the current value" where null is not accepted.
    const auto unchanged = [] { return QPDFObjectHandle::newInteger(-32768); };
    // Every destination array starts with the target page; the cases only append the fit type and
    // its parameters.
    std::vector<QPDFObjectHandle> items{page};
    switch (magnification) {
    case 0:
        // Keeping the viewer's zoom on the first page needs no action, so none is returned and any
        // existing "/OpenAction" stays.
        if (firstPage)
            return QPDFObjectHandle::newNull();
        // On any other page the action must still go there: "/XYZ" with null left, top and zoom
        // keeps the current values.
        items.insert(items.end(), {QPDFObjectHandle::newName("/XYZ"), QPDFObjectHandle::newNull(),
                                   QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull()});
        break;
    case 1:
        // Actual size: zoom 1 with left and top unchanged.
        items.insert(items.end(), {QPDFObjectHandle::newName("/XYZ"), unchanged(), unchanged(),
                                   QPDFObjectHandle::newInteger(1)});
        break;
    case 2:
        items.push_back(QPDFObjectHandle::newName("/Fit"));
        break;
    case 3:
        items.insert(items.end(), {QPDFObjectHandle::newName("/FitH"), unchanged()});
        break;
    case 4:
        items.insert(items.end(), {QPDFObjectHandle::newName("/FitV"), unchanged()});
        break;
    case 5:
        items.insert(items.end(), {QPDFObjectHandle::newName("/FitBH"), unchanged()});
        break;
    default:
        // Magnification 6, stored for zooms, and any other unlisted value land here; a zoom of 1.5
        // gives [page /XYZ -32768 -32768 1.5], the real written with six decimal places.
        items.insert(items.end(), {QPDFObjectHandle::newName("/XYZ"), unchanged(), unchanged(),
                                   QPDFObjectHandle::newReal(zoom, 6, false)});
        break;
    }
    return QPDFObjectHandle::newArray(items);
}

// Fixes the destination copied under key of holder against original, the same
// destination in the other document. True when holder's key was replaced.
bool fixDestination(QPDF& output, NamedDestinations& sourceNames, QPDFObjectHandle holder,
                    const std::string& key, QPDFObjectHandle copied, QPDFObjectHandle original,
                    const CopiedPages& copiedPages)
{
    if (copied.isArray() && original.isArray()) {
        if (copied.getArrayNItems() == 0 || original.getArrayNItems() == 0)
            return false;
        // The library leaves null where the page had not been copied yet.
        QPDFObjectHandle page = original.getArrayItem(0);
        // Only a null first item is repaired; a page the library already mapped is left alone, and
        // the original must name an indirect page dictionary whose identity can be looked up.
        if (!copied.getArrayItem(0).isNull() || !page.isIndirect() || !page.isDictionary())
            return false;
        // A page not taken into the output leaves the null in place, for dropLinksLeadingNowhere
        // to remove later.
        const auto found = copiedPages.find(page.getObjGen());
        if (found == copiedPages.end())
            return false;
        copied.setArrayItem(0, found->second);
        holder.replaceKey(key, copied);
        return true;
    }
    // Both sides must be the same kind of named destination, string or name; a mismatch is left
    // untouched.
    const bool named =
        (copied.isString() && original.isString()) || (copied.isName() && original.isName());
    if (!named)
        return false;
    // The output does not carry the other document's names, so the link gets the
    // explicit destination.
    holder.replaceKey(key, copyDestination(output, sourceNames.resolve(original), copiedPages));
    return true;
}

} // namespace

void fillInitialViewOptions(FinishingJobOptions& options, const InitialViewOptions& view)
{
    options.applyInitialView = true;
    options.pageMode = view.pageMode;
    options.pageLayout = view.pageLayout;
    const bool zoomed = carriesZoom(view.magnification);
    // Zoom modes are stored as 6 so openAction takes its zoom branch.
    options.magnification = zoomed ? kZoomAction : view.magnification;
    // Single precision, as the panel computed it.
    if (zoomed)
        options.zoom = static_cast<double>(static_cast<float>(view.zoom) / 100.0f);
    // One-based to zero-based: page 1 becomes 0. The subtraction is done in long long and clamped,
    // so the smallest int does not wrap around.
    options.initialPage = static_cast<int>(
        std::max<long long>(static_cast<long long>(view.initialPage) - 1, INT_MIN));
}

void fillInterfaceOptions(FinishingJobOptions& options, const InterfaceOptions& ui)
{
    const std::pair<bool, ViewerFlag> flags[] = {
        {ui.resizeWindowToInitialPage, FitWindowFlag},
        {ui.centerWindow, CenterWindowFlag},
        {ui.openInFullScreenMode, FullScreenFlag},
        {ui.displayPDFDocumentTitle, DisplayDocTitleFlag},
        {ui.hideViewerMenubar, HideMenubarFlag},
        {ui.hideViewerToolbar, HideToolbarFlag},
        {ui.hideViewerWindowControls, HideWindowUIFlag},
    };
    // Cleared first, so every flag not set in ui is off afterwards.
    options.uiFlags = 0;
    for (const auto& [set, flag] : flags) {
        if (set)
            options.uiFlags |= flag;
    }
}

void writeInitialView(QPDF& pdf, int pageMode, int pageLayout, std::uint64_t uiFlags,
                      int magnification, int initialPage, double zoom)
{
    QPDFObjectHandle root = pdf.getRoot();
    if (!root.isDictionary())
        return;
    // Full screen is written as a page mode, not a viewer preference, so it is not among the
    // booleans below.
    const bool fullScreen = (uiFlags & FullScreenFlag) != 0;
    const char* mode = pageModeName(pageMode);

    // Full screen wins over the chosen mode, which then moves to "/NonFullScreenPageMode".
    if (fullScreen)
        root.replaceKey("/PageMode", QPDFObjectHandle::newName("/FullScreen"));
    else if (mode)
        root.replaceKey("/PageMode", QPDFObjectHandle::newName(mode));

    if (const char* layout = pageLayoutName(pageLayout))
        root.replaceKey("/PageLayout", QPDFObjectHandle::newName(layout));

    const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
    // An opening page outside the document's pages writes no open action.
    if (initialPage >= 0 && static_cast<size_t>(initialPage) < pages.size()) {
        QPDFObjectHandle action = openAction(pages[static_cast<size_t>(initialPage)], magnification,
                                             initialPage == 0, zoom);
        if (!action.isNull())
            root.replaceKey("/OpenAction", action);
    }

    // A fresh dictionary replaces any existing preferences, and all six booleans are written,
    // false ones included. With uiFlags 5 (FitWindow and FullScreen), "/FitWindow" is true, the
    // other five false, and "/PageMode" is "/FullScreen".
    QPDFObjectHandle preferences = QPDFObjectHandle::newDictionary();
    const struct {
        const char* key;
        ViewerFlag flag;
    } booleans[] = {{"/FitWindow", FitWindowFlag},
                    {"/CenterWindow", CenterWindowFlag},
                    {"/DisplayDocTitle", DisplayDocTitleFlag},
                    {"/HideMenubar", HideMenubarFlag},
                    {"/HideToolbar", HideToolbarFlag},
                    {"/HideWindowUI", HideWindowUIFlag}};
    for (const auto& [key, flag] : booleans)
        preferences.replaceKey(key, QPDFObjectHandle::newBool((uiFlags & flag) != 0));
    if (fullScreen && mode)
        preferences.replaceKey("/NonFullScreenPageMode", QPDFObjectHandle::newName(mode));
    root.replaceKey("/ViewerPreferences", preferences);
}

void repairLinkDestinations(QPDF& primary, NamedDestinations& sourceNames,
                            QPDFObjectHandle foreignPage, QPDFObjectHandle copy,
                            const CopiedPages& copiedPages)
{
    // Only indirect pages owned by a document other than primary are repaired.
    if (!foreignPage.isIndirect())
        return;
    QPDF* source = foreignPage.getOwningQPDF();
    if (!source || source == &primary)
        return;
    if (!foreignPage.isDictionary() || !copy.isDictionary())
        return;
    QPDFObjectHandle copiedAnnotations = copy.getKey("/Annots");
    QPDFObjectHandle originalAnnotations = foreignPage.getKey("/Annots");
    if (!copiedAnnotations.isArray() || !originalAnnotations.isArray())
        return;

    // Annotations are paired by position, copy with original, up to the shorter array.
    const int count = copiedAnnotations.getArrayNItems();
    const int originalCount = originalAnnotations.getArrayNItems();
    for (int i = 0; i < count && i < originalCount; ++i) {
        QPDFObjectHandle copied = copiedAnnotations.getArrayItem(i);
        QPDFObjectHandle original = originalAnnotations.getArrayItem(i);
        if (!copied.isDictionary() || !original.isDictionary() ||
            !copied.getKey("/Subtype").isNameAndEquals("/Link"))
            continue;
        // A link with "/Dest" on both sides is repaired there; otherwise only a go-to action's
        // "/D" is considered.
        if (!copied.hasKey("/Dest") || !original.hasKey("/Dest")) {
            QPDFObjectHandle copiedAction = copied.getKey("/A");
            QPDFObjectHandle originalAction = original.getKey("/A");
            if (!copiedAction.isDictionary() || !originalAction.isDictionary() ||
                !copiedAction.getKey("/S").isNameAndEquals("/GoTo"))
                continue;
            // fixDestination edits the action's "/D"; the edited action is then set back on the
            // link.
            if (fixDestination(primary, sourceNames, copiedAction, "/D", copiedAction.getKey("/D"),
                               originalAction.getKey("/D"), copiedPages))
                copied.replaceKey("/A", copiedAction);
        } else {
            fixDestination(primary, sourceNames, copied, "/Dest", copied.getKey("/Dest"),
                           original.getKey("/Dest"), copiedPages);
        }
    }
    // The annotations array is written back onto the copy once every link has been visited.
    copy.replaceKey("/Annots", copiedAnnotations);
}

void dropLinksLeadingNowhere(QPDF& pdf)
{
    const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
    // The identities of pdf's own pages, to tell a destination inside the document from one
    // pointing elsewhere.
    std::set<QPDFObjGen> inFile;
    for (const QPDFObjectHandle& page : pages)
        inFile.insert(page.getObjGen());
    // Only arrays: a name stays a name, which a reader looks up and may not find.
    const auto leadsNowhere = [&](QPDFObjectHandle destination) {
        if (!destination.isArray())
            return false;
        // An empty array names no page at all.
        if (destination.getArrayNItems() == 0)
            return true;
        QPDFObjectHandle page = destination.getArrayItem(0);
        // A null page is what fixDestination leaves for pages not copied; an indirect page
        // dictionary not among pdf's pages counts as leading nowhere too.
        return page.isNull() ||
               (page.isDictionary() && page.isIndirect() && !inFile.count(page.getObjGen()));
    };
    for (const QPDFObjectHandle& page : pages) {
        QPDFObjectHandle annotations = keyOf(page, "/Annots");
        for (int i = 0; annotations.isArray() && i < annotations.getArrayNItems(); ++i) {
            QPDFObjectHandle link = annotations.getArrayItem(i);
            if (!link.isDictionary() || !link.getKey("/Subtype").isNameAndEquals("/Link"))
                continue;
            // Each key is tested on its own, so a link can lose "/Dest", "/A" or both.
            if (leadsNowhere(link.getKey("/Dest")))
                link.removeKey("/Dest");
            QPDFObjectHandle action = link.getKey("/A");
            if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo") &&
                leadsNowhere(action.getKey("/D")))
                link.removeKey("/A");
        }
    }
}

} // namespace folivo
