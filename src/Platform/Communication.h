#pragma once
// The host bridge: the one class through which the library calls its host (store, portal, network
// address, notifications, banner), and the hand-over of what the host reported on its own thread.
//
// Upcalls go to the HostUpcalls installed with setHost (the JNI host when a VM loaded the library,
// the desktop host in the desktop program); with none, or when the host lacks a method, a call does
// nothing.
//
// Hand-over: gotItem, updateRankInfo and finishFirstLogin arrive on the host's thread and only raise a
// flag (and, for a purchase, a pending amount); update() on the game thread turns each raised flag
// into one event. Flags and amount are atomics, so the two threads need no lock. A flag is cleared
// before its event fires, so a handler that makes the host report again gets a new event next frame.
//
// Events: Event_On_Get_Item (a CoinEventObject with the coins bought), Event_Refresh_Rank_Info and
// Event_On_Finished_First_Login (no payload).
#include <atomic>

#include "Platform/HostUpcalls.h"
#include "Shell/EventSource.h"

class Communication : public CEventSource {
public:
    static constexpr const char* Event_On_Get_Item = "Communication::onGetItem";
    static constexpr const char* Event_Refresh_Rank_Info = "Communication::refreshRankInfo";
    static constexpr const char* Event_On_Finished_First_Login = "Communication::onFinishedFirstLogin";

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
    virtual void buyCoin(const char* productKey);
    virtual void postMyAchievement(const char* identifier);
    virtual void postMyScore(int score);
    virtual void getRankList();
    // Once per menu frame, on the game thread: the rank refresh, then the coins, then the first login.
    virtual void update();
    // Fires Event_On_Get_Item with `coins` at once, on the calling thread (the game thread).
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

    bool shouldRefreshRankInfo() const { return m_refreshRankInfo; }
    bool shouldRefreshCoin() const { return m_refreshCoin; }
    bool shouldRefreshFirstLogin() const { return m_refreshFirstLogin; }
    int getPendingCoins() const { return m_pendingCoins; }

private:
    Communication();
    bool call(const HostMethod& method, const HostArgument& argument);
    void fireCoins(int coins);

    std::atomic<bool> m_refreshRankInfo{false};
    std::atomic<bool> m_refreshCoin{false};
    std::atomic<bool> m_refreshFirstLogin{false};
    std::atomic<int> m_pendingCoins{0};
};
