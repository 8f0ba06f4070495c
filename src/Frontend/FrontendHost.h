#pragma once
// What the menu asks of the host bridge: by default the bridge itself (`Communication`); tests install
// stand-ins. A request with no function behind it is logged once as not available and dropped.
//
// Game thread only.
#include <functional>

struct FrontendHost {
    // Per menu frame: notifications the host left on its own thread become events on this one.
    std::function<void()> update;
    // Posts the best score to the game portal (the rank exchange's upload).
    std::function<void(int score)> postMyScore;
    // Shows or hides the host's banner advertisement.
    std::function<void(bool visible)> setBannerAdVisible;
    // Asks the host for the device's network address (answered through its callback).
    std::function<void()> getMacAddress;

    static void install(FrontendHost host);
    // Back to the host bridge (tests).
    static void uninstall();

    static void callUpdate();
    static void callPostMyScore(int score);
    static void callSetBannerAdVisible(bool visible);
    static void callGetMacAddress();
};
