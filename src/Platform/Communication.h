#pragma once
// The host bridge: the one class through which the library calls its host (store, portal, network
// address, notifications, banner), and the hand-over of what the host reported on its own thread.
//
// Upcalls go to the HostUpcalls installed with setHost (the JNI host when a VM loaded the library,
// the desktop host in the desktop program); with none, or when the host lacks a method, a call does
// nothing.
//
// Hand-over: gotItem, purchaseFailed, updateRankInfo and finishFirstLogin arrive on the host's thread
// and only raise a flag (and, for a purchase, a pending amount and the store's answer); update() on the game
// thread turns each raised flag into one event. Flags and amount are atomics, so the two threads need no
// lock. A flag is cleared before its event fires, so a handler that makes the host report again gets a new
// event next frame.
//
// The purchase in flight: from buyCoin until the host answers for that product (gotItem, or the
// optional purchaseFailed), no other purchase starts, because a second tap during the store's flow
// would charge the player twice. The bridge holds it rather than the coin shop because the menu and
// its shop are rebuilt while a purchase can still be waiting. A host that never answers (one from
// before purchaseFailed never reports a cancel) frees the shop after kPurchaseTimeoutMs.
//
// Events: Event_On_Get_Item (a CoinEventObject with the coins bought), Event_Refresh_Rank_Info and
// Event_On_Finished_First_Login (no payload), Event_On_Purchase_Failed (a PurchaseFailedEventObject:
// the purchase in flight ended without coins, or without an answer).
#include <atomic>
#include <cstdint>
#include <string>

#include "Platform/HostUpcalls.h"
#include "Shell/EventSource.h"

class Communication : public CEventSource {
public:
    static constexpr const char* Event_On_Get_Item = "Communication::onGetItem";
    static constexpr const char* Event_Refresh_Rank_Info = "Communication::refreshRankInfo";
    static constexpr const char* Event_On_Finished_First_Login = "Communication::onFinishedFirstLogin";
    static constexpr const char* Event_On_Purchase_Failed = "Communication::onPurchaseFailed";

    // How long a purchase waits for the host's answer. On a phone the store's sheet covers the game
    // and sends it to the background, and the wait starts again when the game comes back (see
    // restartPurchaseWait), so what this bounds is the store's report after the player is done with
    // the sheet: seconds of network for a store that works. A minute is ample for that and short
    // enough that a host that never reports a cancel holds the shop no longer than a player waits.
    static constexpr std::int64_t kPurchaseTimeoutMs = 60 * 1000;

    // Created on first use; lives until the process ends.
    static Communication* getInstance();
    // Where upcalls go (not owned; null for nowhere). Set it before the application launches and clear
    // it before the host goes away. Setting a host also connects the lives' full-charge notification
    // and the achievements' posting to this bridge.
    static void setHost(HostUpcalls* host);
    static HostUpcalls* getHost();

    ~Communication() override;

    virtual void postFreeLifeFullChargeNotification(int seconds);
    virtual void setBannerAdVisible(bool visible);
    // Starts the store's purchase of `productKey` unless one is in flight (then nothing is called).
    // A host that cannot take the call ends the purchase at once as failed.
    virtual void buyCoin(const char* productKey);
    virtual void postMyAchievement(const char* identifier);
    virtual void postMyScore(int score);
    virtual void getRankList();
    // Once per menu frame, on the game thread: the rank refresh, then the coins, then a purchase that
    // ended without coins (failed, or unanswered for too long), then the first login.
    virtual void update();
    // Fires Event_On_Get_Item with `coins` at once, on the calling thread (the game thread). Not an
    // answer of the store: a purchase in flight keeps waiting.
    virtual void addMoney(int coins);
    virtual void setShouldRefreshRankInfo(bool flag);
    // A second purchase reported before the hand-over replaces the pending amount.
    virtual void setShouldRefreshCoin(bool flag, int coins);
    virtual void setShoudRefreshFirstLogin(bool flag);
    virtual void getMacAddress();
    virtual void gotoVelmoraBoxPage(int page);

    // Sends one achievement identifier unless the profile says it was sent before; remembers it once
    // the host took it. False when it was not sent now.
    bool postAchievementOnce(const std::string& identifier);

    // --- the purchase in flight --------------------------------------------------------------------
    // Game thread, except answerPurchase. The product key of the purchase waiting for the host; "" for none.
    const std::string& getPurchaseInFlight() const { return m_purchase; }
    bool isPurchaseInFlight() const { return !m_purchase.empty(); }
    // The host answered for `productKey`: bought (gotItem) or not (purchaseFailed). Any thread; the
    // next update() ends the purchase in flight when it is of that product. A product of no pack
    // answers for nothing.
    void answerPurchase(const std::string& productKey, bool bought);
    // The game is back in the foreground: the store's sheet that sent it away is closed, and the wait
    // for its answer starts again.
    void restartPurchaseWait();
    // Forgets the purchase in flight and any answer not yet handed over (tests).
    void clearPurchaseInFlight();

    bool shouldRefreshRankInfo() const { return m_refreshRankInfo; }
    bool shouldRefreshCoin() const { return m_refreshCoin; }
    bool shouldRefreshFirstLogin() const { return m_refreshFirstLogin; }
    int getPendingCoins() const { return m_pendingCoins; }

private:
    Communication();
    bool call(const HostMethod& method, const HostArgument& argument);
    void fireCoins(int coins);
    // Ends the purchase in flight without coins, and says so through Event_On_Purchase_Failed.
    void failPurchase(bool timedOut);

    std::atomic<bool> m_refreshRankInfo{false};
    std::atomic<bool> m_refreshCoin{false};
    std::atomic<bool> m_refreshFirstLogin{false};
    std::atomic<int> m_pendingCoins{0};
    // The host's last answer not yet handed over: pack number (1..4) when bought, its negative when
    // not, 0 for none. One value, so that the answer and what it says cannot be torn apart.
    std::atomic<int> m_storeAnswer{0};
    std::string m_purchase;
    std::int64_t m_purchaseDeadlineMs = 0;
};
