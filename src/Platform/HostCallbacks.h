#pragma once
// What the host's seven callbacks, and the optional purchaseFailed, do as plain functions: the JNI
// natives forward here, and so does the desktop host. Each writes its debug line under the tag "Wumble".
//
// Threading: gotItem, purchaseFailed, finishFirstLogin and updateRankInfo only raise flags and may run
// on any thread; the others act at once on the settings store, the event bus and the host, and belong
// on the game thread (the host's contract).
#include <string>

class HostCallbacks {
public:
    static constexpr const char* kTag = "Wumble";

    static void JNIInit();
    // Credits the pack whose product key is `productKey` (0 coins for a key of no pack) at the next
    // hand-over.
    static void gotItem(const std::string& productKey);
    // The store's purchase of `productKey` ended without coins (the player cancelled it, or the store
    // refused it): the coin shop takes purchases again at the next hand-over.
    static void purchaseFailed(const std::string& productKey);
    static void finishFirstLogin();
    static void updateRankInfo();
    // The best score reached the portal: stores that, then asks for the fresh rank list.
    static void finishPostHighestScore();
    static void savegetMacAddress(const std::string& address);
    static void addMoney(int coins);

    // The coins of the pack with `productKey`, or 0.
    static int coinsForProduct(const std::string& productKey);
    // `address` with all but its last four characters hidden (separators kept and not counted), for the log:
    // the address is what identifies the player to the rank server.
    static std::string maskAddress(const std::string& address);
};
