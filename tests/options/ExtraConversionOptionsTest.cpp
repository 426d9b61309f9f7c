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
        QVariantMap options;
        getInitViewOptions(stateWith({{keys::InitialView, 2},
                                      {keys::PageLayout, 4},
                                      {keys::Magnification, c.magnification},
                                      {keys::Zoom, 150},
                                      {keys::InitialPage, 3}}),
                           options);
        QVariantMap expected{{keys::InitialView, 2},
                             {keys::PageLayout, 4},
                             {keys::Magnification, c.magnification},
                             {keys::InitialPage, 3}};
        if (c.zoom)
            expected.insert(keys::Zoom, 150);
        EXPECT_EQ(options, expected) << c.magnification;
    }
}

TEST(GetInitViewOptions, OpeningPageIsAtLeastOne)
{
    for (const int page : {0, -4}) {
        QVariantMap options;
        getInitViewOptions(stateWith({{keys::InitialPage, page}}), options);
        EXPECT_EQ(options.value(keys::InitialPage), 1) << page;
    }
    // Untouched controls give the panel's initial values.
    QVariantMap options;
    getInitViewOptions(ControlStateRecord(), options);
    const QVariantMap initial{{keys::InitialView, 0},
                              {keys::PageLayout, 1},
                              {keys::Magnification, 0},
                              {keys::InitialPage, 1}};
    EXPECT_EQ(options, initial);
}

TEST(GetUserInterfaceViewOptions, HidingToolbarAndWindowControlsShowsTheMenuBar)
{
    const char* const flags[] = {
        keys::ResizeWindowToInitialPage, keys::OpenInFullScreenMode, keys::CenterWindow,
        keys::DisplayPDFDocumentTitle,   keys::HideViewerMenubar,    keys::HideViewerToolbar,
        keys::HideViewerWindowControls};
    QVariantMap allOn;
    for (const char* key : flags)
        allOn.insert(key, true);
    QVariantMap options;
    getUserInterfaceViewOptions(stateWith(allOn), options);
    QVariantMap expected = allOn;
    expected.insert(keys::HideViewerMenubar, false);
    EXPECT_EQ(options, expected);

    for (const char* kept : {keys::HideViewerToolbar, keys::HideViewerWindowControls}) {
        QVariantMap values = allOn;
        values.insert(kept, false);
        options.clear();
        getUserInterfaceViewOptions(stateWith(values), options);
        EXPECT_EQ(options, values) << kept;
    }
}

TEST(GetExtraConversionOptions, GathersAllThreePanels)
{
    const ControlStateRecord state = stateWith({{keys::Magnification, -1},
                                                {keys::Zoom, 125},
                                                {keys::CenterWindow, true},
                                                {keys::OverrideMetadaForDocuments, true},
                                                {keys::MetadataTitle, "Title"}});
    QVariantMap options;
    getExtraConversionOptions(state, options);
    QVariantMap expected;
    getInitViewOptions(state, expected);
    getUserInterfaceViewOptions(state, expected);
    expected.insert(extra::Title, "Title");
    EXPECT_EQ(options, expected);
    EXPECT_EQ(options.value(keys::Zoom), 125);
    EXPECT_EQ(options.value(keys::CenterWindow), true);
    EXPECT_EQ(options.size(), 5 + 7 + 1);
}

} // namespace
} // namespace folivo
