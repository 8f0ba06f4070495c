#pragma once
// The menu scene. It enters the state of its machine that the entry names; requesters set the entry
// just before they switch to the menu.
class FrontendManager {
public:
    enum FrontendEntry {
        ENTRY_VERSION_CHECK = 0,
        ENTRY_MY_SCORE = 1,
        ENTRY_PURCHASE_LIFE = 2,
        ENTRY_SPLASH_MENU = 3,
    };

    static void setEntry(FrontendEntry entry) { s_entry = entry; }
    static FrontendEntry getEntry() { return s_entry; }

private:
    static inline FrontendEntry s_entry = ENTRY_VERSION_CHECK;
};
