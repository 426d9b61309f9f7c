#pragma once

namespace folivo {

// What sets one edition of Folivo apart from another built from the same
// sources: the names it shows for itself and which option boxes it offers.
// Every text is a translation key, looked up when the profile is applied.
struct EditionProfile {
    const char* windowTitleKey;
    const char* aboutMenuItemKey;
    const char* quitMenuItemKey;
    const char* helpMenuItemKey;
    // The User Interface options leave out their transition-effect and
    // bookmark-level boxes.
    bool hidesTransitionAndBookmarkLevelBoxes;
};

// The profile this build applies at start-up.
const EditionProfile& currentEditionProfile();

} // namespace folivo
