/*
 * Answers the game's named requests on a desktop and returns results through HostCallbacks. A
 * request enters by name and signature, is matched against the known method table and goes to one
 * handler. Purchases answer from a separate thread, either after a real-time wait or once the
 * game's clock is due; server replies and the network address come back through queued callbacks.
 * Two guards cover the host's end: m_stopped, under m_mutex, ends waiting purchase threads, while
 * queued callbacks test a weak reference to m_alive. Score posts and rank lists to a server need a
 * stored network address, so they do nothing until one is known.
 */
#include "DesktopHost.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AchievementsPage.h"
#include "Platform/HostCallbacks.h"
#include "Progress/PlayerProfile.h"
#include "engine/app/Clock.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/Md5.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PropertyList.h"

namespace {

const char* const kTag = "DesktopHost";
const char* const kRankListFile = "xml/RankInfos.plist";
const unsigned kLoopbackFlag = 0x8;  // IFF_LOOPBACK

// A file that is missing or cannot be read gives an empty string, which callers treat as no value.
std::string readLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// Compares contents, not pointers, and needs both name and signature to match. Neither argument
// may be null, since each is made into a std::string.
bool isKnownMethod(const char* name, const char* signature) {
    for (const HostMethod& method : HostMethods::kAll) {
        if (std::string(name) == method.name && std::string(signature) == method.signature) return true;
    }
    return false;
}

}  // namespace

DesktopHost::DesktopHost(std::string rankServer) : m_rankServer(std::move(rankServer)) {
    // Paths are appended without a leading slash, so a setting ending in "/rank" becomes "/rank/"
    // here. An empty setting stays empty, because emptiness is what marks that there is no rank
    // server.
    if (!m_rankServer.empty() && m_rankServer.back() != '/') m_rankServer += '/';
}

DesktopHost::~DesktopHost() {
    {
        // The flag changes under the mutex so that a purchase thread cannot test it, miss the
        // notification and then sleep out its whole delay.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    // Joined with the mutex released: a woken thread must take it again before it can leave its
    // wait. A report already under way is waited for.
    for (std::thread& purchase : m_purchases) purchase.join();
}

bool DesktopHost::callStaticVoidMethod(const char* name, const char* signature,
                                       const HostArgument& argument) {
    // The null tests come first because isKnownMethod cannot take null.
    if (name == nullptr || signature == nullptr || !isKnownMethod(name, signature)) {
        ENGINE_LOGW(kTag, "the desktop host has no method %s %s", name ? name : "?",
                    signature ? signature : "?");
        return false;
    }
    const std::string method = name;
    if (method == "buyItem") {
        buyItem(argument.text);
    } else if (method == "getMacAddress") {
        getMacAddress();
    } else if (method == "postMyScore") {
        postMyScore(argument.number);
    } else if (method == "getRankList") {
        getRankList();
    } else if (method == "gotoVelmoraBoxPage") {
        gotoVelmoraBoxPage(argument.number);
    } else if (method == "setBannerAdVisible") {
        ENGINE_LOGI(kTag, "banner advertisement %s (the desktop shows none)",
                    argument.flag ? "shown" : "hidden");
    } else if (method == "postFreeLifeFullChargeNotification") {
        ENGINE_LOGI(kTag, "notification: the lives are full again in %d s", argument.number);
    } else if (method == "postMyAchievement") {
        ENGINE_LOGI(kTag, "achievement %s reported to the portal", argument.text.c_str());
    }
    // True means the method is known, not that its work succeeded: a score that cannot be posted
    // for lack of an address still returns true.
    return true;
}

void DesktopHost::buyItem(const std::string& productKey) {
    // Handled before either delay path, since report() treats every answer but Failed as a
    // completed purchase.
    if (m_storeAnswer == StoreAnswer::Silent) {
        ENGINE_LOGI(kTag, "SANDBOX purchase of \"%s\": no money is taken; this store never answers",
                    productKey.c_str());
        return;
    }
    ENGINE_LOGI(kTag, "SANDBOX purchase of \"%s\": no money is taken; reported as %s in %lld ms",
                productKey.c_str(), m_storeAnswer == StoreAnswer::Bought ? "bought" : "failed",
                static_cast<long long>(m_storeDelay.count()));
    if (m_storeDelayOnGameClock) {
        reportOnGameClock(productKey, m_storeAnswer, engine::Clock::nowMilliseconds() + m_storeDelay.count());
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Keeps the thread list from growing once the destructor has begun to join it.
    if (m_stopped) return;
    // Delay and answer are copied, so changing the store's settings later affects only later
    // purchases.
    m_purchases.emplace_back([this, productKey, delay = m_storeDelay, answer = m_storeAnswer] {
        std::unique_lock<std::mutex> wait(m_mutex);
        // Returns true only when the host is stopping, and the purchase then ends unreported;
        // false means the delay ran out.
        if (m_stopping.wait_for(wait, delay, [this] { return m_stopped; })) return;
        // Released before the report, so the game's callback never runs while this mutex is held.
        wait.unlock();
        report(productKey, answer);
    });
}

void DesktopHost::report(const std::string& productKey, StoreAnswer answer) {
    if (answer == StoreAnswer::Failed) {
        ENGINE_LOGI(kTag, "SANDBOX purchase of \"%s\" failed", productKey.c_str());
        HostCallbacks::purchaseFailed(productKey);
        return;
    }
    ENGINE_LOGI(kTag, "SANDBOX purchase of \"%s\" completed", productKey.c_str());
    HostCallbacks::gotItem(productKey);
}

// Queues itself again with the same due time until that time is reached. With a delay of 1500, a
// purchase at 10000 is due at 11500: a frame at 11490 queues another check, one at 11506 reports.
// The game thread blocks during the report, so the purchase callbacks must not wait for that
// thread.
void DesktopHost::reportOnGameClock(const std::string& productKey, StoreAnswer answer, std::int64_t dueMs) {
    std::weak_ptr<int> alive = m_alive;
    engine::Director::getInstance()->runOnMainThread([this, alive, productKey, answer, dueMs] {
        if (alive.expired()) return;
        if (engine::Clock::nowMilliseconds() < dueMs) {
            reportOnGameClock(productKey, answer, dueMs);
            return;
        }
        // The report still comes from another thread, as a phone's store makes it; waiting for it
        // here fixes the frame whose hand-over credits it.
        std::thread([productKey, answer] { report(productKey, answer); }).join();
    });
}

std::string DesktopHost::findNetworkAddress(const std::string& interfacesDir) {
    std::vector<std::filesystem::path> interfaces;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(interfacesDir, error))
        interfaces.push_back(entry.path());
    // Directory order is unspecified; sorting makes the choice repeatable, which matters because
    // the player's id is derived from this address.
    std::sort(interfaces.begin(), interfaces.end());
    for (const auto& interface : interfaces) {
        // Base 0 accepts the hexadecimal form: "0x1003" lacks bit 0x8 and is kept, "0x9" has it
        // and is skipped. An unreadable file counts as 0, so the address test decides.
        const unsigned flags =
            static_cast<unsigned>(std::strtoul(readLine(interface / "flags").c_str(), nullptr, 0));
        if (interface.filename() == "lo" || (flags & kLoopbackFlag) != 0) continue;
        std::string address = readLine(interface / "address");
        if (address.empty() || address == "00:00:00:00:00:00") continue;
        return address;
    }
    return std::string();
}

void DesktopHost::getMacAddress() {
    std::string address = m_networkAddress.empty() ? findNetworkAddress() : m_networkAddress;
    if (address.empty()) {
        ENGINE_LOGW(kTag, "no network interface with an address; the rank server cannot know this player");
        return;
    }
    // The phone's host answers later, on the game thread; so does this one.
    std::weak_ptr<int> alive = m_alive;
    engine::Director::getInstance()->runOnMainThread([alive, address] {
        if (!alive.expired()) HostCallbacks::savegetMacAddress(address);
    });
}

std::string DesktopHost::playerId() const {
    std::string address = PlayerProfile::loadMacAddress();
    // An empty address must not be hashed: its MD5 would look like a valid id and be the same for
    // every such player.
    return address.empty() ? std::string() : engine::md5Hex(address);
}

void DesktopHost::postMyScore(int score) {
    std::weak_ptr<int> alive = m_alive;
    if (m_rankServer.empty()) {
        ENGINE_LOGI(kTag, "no rank server set: best score %d kept on this machine and confirmed as posted",
                    score);
        engine::Director::getInstance()->runOnMainThread([alive] {
            if (!alive.expired()) HostCallbacks::finishPostHighestScore();
        });
        return;
    }
    const std::string id = playerId();
    if (id.empty()) {
        ENGINE_LOGW(kTag, "no network address yet: best score %d not posted", score);
        return;
    }
    // The reply's body is ignored; success alone confirms the post. After a failed request no
    // callback is made.
    fetch(m_rankServer + "portal/score?uid=" + id + "&score=" + std::to_string(score), "score post",
          [](const std::vector<char>&) { HostCallbacks::finishPostHighestScore(); });
}

void DesktopHost::getRankList() {
    if (m_rankServer.empty()) {
        ENGINE_LOGI(kTag, "no rank server set: no rank list");
        return;
    }
    const std::string id = playerId();
    if (id.empty()) {
        // The server knows nobody by an empty id: the list is asked for again once the address is known.
        ENGINE_LOGI(kTag, "no network address yet: no rank list");
        return;
    }
    fetch(m_rankServer + "portal/ranklist?uid=" + id, "rank list", [](const std::vector<char>& body) {
        engine::PlistValue list;
        // The tests run in this order so that find() is called only on a dictionary and isArray()
        // only on an entry that exists. The stored list is replaced only after all pass.
        if (!engine::PropertyList::readString(std::string(body.begin(), body.end()), list) ||
            !list.isDict() || list.find("RankInfos") == nullptr || !list.find("RankInfos")->isArray()) {
            ENGINE_LOGW(
                kTag,
                "the rank server's rank list is not a property list with \"RankInfos\"; kept the old one");
            return;
        }
        std::filesystem::path file =
            std::filesystem::path(engine::FileUtils::getInstance()->getWritablePath()) / kRankListFile;
        std::error_code error;
        // An error here is not examined, because writing the file then fails and is logged below.
        std::filesystem::create_directories(file.parent_path(), error);
        if (!engine::PropertyList::writeFile(list, file.string())) {
            ENGINE_LOGW(kTag, "the rank list could not be written to %s", file.string().c_str());
            return;
        }
        // Called last, so the game is told of a new list only once the file is written.
        HostCallbacks::updateRankInfo();
    });
}

void DesktopHost::gotoVelmoraBoxPage(int page) {
    switch (page) {
        case 1:
            // The desktop has no portal account to create: opening the login page is the first login.
            ENGINE_LOGI(kTag, "portal login page: the desktop edition is logged in at once");
            // Runs inside the game's own call, unlike the network address, which is queued.
            HostCallbacks::finishFirstLogin();
            break;
        case 3: ENGINE_LOGI(kTag, "portal login page: already logged in"); break;
        case 4:
            // The desktop has no portal: its own page shows the achievements.
            if (!AchievementsPage::show()) ENGINE_LOGW(kTag, "the achievements page could not be shown");
            break;
        default: ENGINE_LOGW(kTag, "portal page %d is not known", page); break;
    }
}

void DesktopHost::fetch(const std::string& url, const char* what,
                        std::function<void(const std::vector<char>&)> onBody) {
    std::weak_ptr<int> alive = m_alive;
    auto* request = new engine::HttpRequest();
    request->setUrl(url);
    request->setTag(what);
    request->setResponseCallback(nullptr,
                                 [alive, onBody](engine::HttpClient*, engine::HttpResponse* response) {
                                     // A reply that failed or outlived the host is dropped
                                     // silently, so onBody may rely on a successful response.
                                     if (alive.expired() || !response->isSucceed()) return;
                                     onBody(response->getResponseData());
                                 });
    engine::HttpClient::getInstance()->send(request);
    // Gives up the reference that came with new, once the client has been handed the request.
    request->release();
}
