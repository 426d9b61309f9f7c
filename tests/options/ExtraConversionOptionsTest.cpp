/*
 * Checks the readers that turn panel values into extra conversion settings. getInitViewOptions
 * covers the opening view, getUserInterfaceViewOptions the viewer window flags, and
 * getMetadataViewOptions the document info, while getExtraConversionOptions bundles all three.
 * Records are built with stateWith from key–value pairs, all other keys keeping their initial
 * values, and results are compared as whole aggregates.
 */
#include "options/ExtraConversionOptions.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

using test::stateWith;

TEST(GetInitViewOptions, ZoomOnlyForTypedOrPresetMagnification)
{
    const struct {
        int magnification;
        bool zoom;
    } cases[] = {{-1, true}, {0, false}, {3, false}, {5, false}, {6, true}, {7, true}};
    for (const auto& c : cases) {
        const InitialViewOptions view =
            getInitViewOptions(stateWith({{keys::InitialView, 2},
                                          {keys::PageLayout, 4},
                                          {keys::Magnification, c.magnification},
                                          {keys::Zoom, 150},
                                          {keys::InitialPage, 3}}));
        // The aggregate lists initial view, page layout, magnification, zoom and initial page in
        // that order.
        const InitialViewOptions expected{2, 4, c.magnification, c.zoom ? 150 : 100, 3};
        EXPECT_EQ(view, expected) << c.magnification;
    }
}

TEST(GetInitViewOptions, OpeningPageIsAtLeastOne)
{
    // Both page 0 and page -4 come out as 1.
    for (const int page : {0, -4})
        EXPECT_EQ(getInitViewOptions(stateWith({{keys::InitialPage, page}})).initialPage, 1)
            << page;
    // Untouched controls give the panel's initial values.
    EXPECT_EQ(getInitViewOptions(ControlStateRecord()), (InitialViewOptions{0, 1, 0, 100, 1}));
}

TEST(GetUserInterfaceViewOptions, HidingToolbarAndWindowControlsShowsTheMenuBar)
{
    const char* const flags[] = {
        keys::ResizeWindowToInitialPage, keys::OpenInFullScreenMode, keys::CenterWindow,
        keys::DisplayPDFDocumentTitle,   keys::HideViewerMenubar,    keys::HideViewerToolbar,
        keys::HideViewerWindowControls};
    // With all seven flags on, the result keeps every one except hideViewerMenubar, which is
    // cleared when toolbar and window controls are both hidden.
    QVariantMap allOn;
    for (const char* key : flags)
        allOn.insert(key, true);
    const InterfaceOptions everything{true, true, true, true, true, true, true};
    InterfaceOptions expected = everything;
    expected.hideViewerMenubar = false;
    EXPECT_EQ(getUserInterfaceViewOptions(stateWith(allOn)), expected);

    const std::pair<const char*, bool InterfaceOptions::*> kept[] = {
        {keys::HideViewerToolbar, &InterfaceOptions::hideViewerToolbar},
        {keys::HideViewerWindowControls, &InterfaceOptions::hideViewerWindowControls}};
    // Turning off either the toolbar flag or the window-controls flag keeps the menu bar hidden,
    // so it is shown only when both are set; the member pointer clears the matching field of the
    // expected result.
    for (const auto& [key, field] : kept) {
        QVariantMap values = allOn;
        values.insert(key, false);
        InterfaceOptions menuBarKept = everything;
        menuBarKept.*field = false;
        EXPECT_EQ(getUserInterfaceViewOptions(stateWith(values)), menuBarKept) << key;
    }
}

TEST(GetMetadataViewOptions, GivesNonEmptyFieldsOnlyWhenOverriding)
{
    QVariantMap values{{keys::MetadataTitle, "T"},
                       {keys::MetadataAuthor, ""},
                       {keys::MetadataSubject, "S"},
                       {keys::MetadataKeywords, "K"}};
    // Without OverrideMetadataForDocuments, the fields set here are ignored and an empty
    // MetadataOverride comes back.
    EXPECT_EQ(getMetadataViewOptions(stateWith(values)), MetadataOverride());

    values.insert(keys::OverrideMetadataForDocuments, true);
    // With the override on, the empty author becomes nullopt, while the non-empty fields are
    // carried as set.
    const MetadataOverride expected{QStringLiteral("T"), std::nullopt, QStringLiteral("S"),
                                    QStringLiteral("K")};
    EXPECT_EQ(getMetadataViewOptions(stateWith(values)), expected);
}

TEST(GetExtraConversionOptions, GathersAllThreePanels)
{
    const ControlStateRecord state = stateWith({{keys::Magnification, -1},
                                                {keys::Zoom, 125},
                                                {keys::CenterWindow, true},
                                                {keys::OverrideMetadataForDocuments, true},
                                                {keys::MetadataTitle, "Title"}});
    const ExtraConversionOptions options = getExtraConversionOptions(state);
    // Each part of the bundle must equal what the matching reader gives on its own.
    EXPECT_EQ(options.view, getInitViewOptions(state));
    EXPECT_EQ(options.view.zoom, 125);
    EXPECT_EQ(options.userInterface, getUserInterfaceViewOptions(state));
    EXPECT_TRUE(options.userInterface.centerWindow);
    EXPECT_EQ(options.metadata.title, QStringLiteral("Title"));
}

} // namespace
} // namespace folivo
