#pragma once
// The host of the desktop edition, in place of the phone's Java side: a sandbox store, the machine's
// network address, score posting and rank lists against the rank-server setting, a page of its own for
// the portal's achievements page, and log lines where a desktop has nothing to show (banner, device
// notifications).
//
// Portal protocol against the rank server (our own; the phone's portal is the host's business):
//   GET <server>/portal/score?uid=<id>&score=<n>   any 2xx confirms the post
//   GET <server>/portal/ranklist?uid=<id>          a property list {"RankInfos": [...]}, written to
//                                                  <data dir>/xml/RankInfos.plist
// <id> is the MD5 of the stored network address, as in the score upload. Without a rank server a
// post is logged and confirmed, and no rank list is written.
//
// Threading: upcalls arrive on the game thread (and the rank-list request on whatever thread confirms
// a post); HTTP replies and the network address are handed back on the game thread; a purchase is
// reported from a thread of its own, as a phone's store does.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/HostUpcalls.h"

class DesktopHost : public HostUpcalls {
public:
    explicit DesktopHost(std::string rankServer);
    // Waits for purchases in flight to stop; none is reported after this.
    ~DesktopHost() override;

    bool callStaticVoidMethod(const char* name, const char* signature, const HostArgument& argument) override;

    // What the sandbox store reports after its delay: the purchase bought (gotItem), or ended without
    // coins (purchaseFailed, as a player's cancel or a refused card), or nothing ever, as a broken store
    // (the game's own wait for an answer then ends it).
    enum class StoreAnswer { Bought, Failed, Silent };
    void setStoreAnswer(StoreAnswer answer) { m_storeAnswer = answer; }
    // How long the sandbox store takes to report a purchase.
    void setStoreDelay(std::chrono::milliseconds delay) { m_storeDelay = delay; }
    // Headless runs step frames far faster than real time, and must give the same result every run:
    // with this set, the store's delay passes on the game's clock, and the report is made (still from
    // a thread of its own) in the first frame that finds the delay over.
    void setStoreDelayOnGameClock(bool onGameClock) { m_storeDelayOnGameClock = onGameClock; }
    // Answers the game's request for the network address with `address` in place of the machine's
    // (two players on one machine must differ on the rank server); empty: the machine's.
    void setNetworkAddress(std::string address) { m_networkAddress = std::move(address); }
    // The address of the first interface, by name, that is not a loopback one; "" when none.
    static std::string findNetworkAddress(const std::string& interfacesDir = "/sys/class/net");

private:
    void buyItem(const std::string& productKey);
    // Checks once a frame, on the game thread, until the game's clock reaches `dueMs`, then reports.
    void reportOnGameClock(const std::string& productKey, StoreAnswer answer, std::int64_t dueMs);
    // The store's answer for `productKey`, from the calling thread.
    static void report(const std::string& productKey, StoreAnswer answer);
    void getMacAddress();
    void postMyScore(int score);
    void getRankList();
    void gotoVelmoraBoxPage(int page);
    std::string playerId() const;
    // GETs `url`; `onBody` runs on the game thread with the body of a successful reply, while this host
    // still exists.
    void fetch(const std::string& url, const char* what,
               std::function<void(const std::vector<char>&)> onBody);

    std::string m_rankServer;
    std::string m_networkAddress;
    StoreAnswer m_storeAnswer = StoreAnswer::Bought;
    std::chrono::milliseconds m_storeDelay{1500};
    bool m_storeDelayOnGameClock = false;
    // Replies that arrive after the host is gone find this expired.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    std::vector<std::thread> m_purchases;
};
