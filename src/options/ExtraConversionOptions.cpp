/*
 * Reads the initial view, viewer interface and metadata override settings from the control record
 * and bundles them into ExtraConversionOptions. Each part is read by its own getter from the same
 * record, with no state kept between calls.
 */
#include "options/ExtraConversionOptions.h"

#include <algorithm>

namespace folivo {

namespace {

QVariant control(const ControlStateRecord& state, const char* key)
{
    return state.value(QString::fromLatin1(key));
}

} // namespace

MetadataOverride getMetadataViewOptions(const ControlStateRecord& state)
{
    MetadataOverride metadata;
    // With the override off, every metadata field stays unset. With it on, an empty text also
    // leaves its field unset rather than setting it to an empty string.
    if (!control(state, keys::OverrideMetadataForDocuments).toBool())
        return metadata;
    const std::pair<const char*, std::optional<QString>*> fields[] = {
        {keys::MetadataTitle, &metadata.title},
        {keys::MetadataAuthor, &metadata.author},
        {keys::MetadataSubject, &metadata.subject},
        {keys::MetadataKeywords, &metadata.keywords}};
    for (const auto& [field, target] : fields) {
        const QString text = control(state, field).toString();
        if (!text.isEmpty())
            *target = text;
    }
    return metadata;
}

InitialViewOptions getInitViewOptions(const ControlStateRecord& state)
{
    InitialViewOptions view;
    view.pageMode = control(state, keys::InitialView).toInt();
    view.pageLayout = control(state, keys::PageLayout).toInt();
    view.magnification = control(state, keys::Magnification).toInt();
    // zoom is read only when carriesZoom accepts the magnification; otherwise it keeps its
    // default.
    if (carriesZoom(view.magnification))
        view.zoom = control(state, keys::Zoom).toInt();
    // An opening page of 0 or below becomes 1.
    view.initialPage = std::max(1, control(state, keys::InitialPage).toInt());
    return view;
}

InterfaceOptions getUserInterfaceViewOptions(const ControlStateRecord& state)
{
    InterfaceOptions ui;
    ui.resizeWindowToInitialPage = control(state, keys::ResizeWindowToInitialPage).toBool();
    ui.openInFullScreenMode = control(state, keys::OpenInFullScreenMode).toBool();
    ui.centerWindow = control(state, keys::CenterWindow).toBool();
    ui.displayPDFDocumentTitle = control(state, keys::DisplayPDFDocumentTitle).toBool();
    ui.hideViewerMenubar = control(state, keys::HideViewerMenubar).toBool();
    ui.hideViewerToolbar = control(state, keys::HideViewerToolbar).toBool();
    ui.hideViewerWindowControls = control(state, keys::HideViewerWindowControls).toBool();
    // When both the toolbar and the window controls are hidden, the menu bar is shown again,
    // whatever its own control says.
    if (ui.hideViewerToolbar && ui.hideViewerWindowControls)
        ui.hideViewerMenubar = false;
    return ui;
}

ExtraConversionOptions getExtraConversionOptions(const ControlStateRecord& state)
{
    return {getInitViewOptions(state), getUserInterfaceViewOptions(state),
            getMetadataViewOptions(state)};
}

} // namespace folivo
