#include "Platform/Communication.h"

#include "Platform/CoinPacks.h"
#include "Platform/PostedAchievements.h"
#include "Progress/AchievementManager.h"
#include "Progress/LifeManager.h"
#include "Shell/EventObject.h"
#include "engine/app/Clock.h"
#include "engine/base/Log.h"

namespace {

const char* const kTag = "Communication";
std::atomic<HostUpcalls*> g_host{nullptr};

}  // namespace

Communication* Communication::getInstance() {
    static Communication* instance = new Communication();
    return instance;
}

void Communication::setHost(HostUpcalls* host) {
    getInstance();
    g_host = host;
    if (host == nullptr) return;
    // The managers reach the host only through the bridge; connected here rather than on first use so
    // that whoever installs a host of their own (a test) is not overridden by a passing getInstance.
    LifeManager::setFullChargeNotifier(
        [](int seconds) { Communication::getInstance()->postFreeLifeFullChargeNotification(seconds); });
    AchievementManager::setAchievementPoster(
        [](const std::string& identifier) { Communication::getInstance()->postAchievementOnce(identifier); });
}

HostUpcalls* Communication::getHost() {
    return g_host;
}

Communication::Communication() {
    AddEvent(Event_On_Get_Item);
    AddEvent(Event_Refresh_Rank_Info);
    AddEvent(Event_On_Finished_First_Login);
    AddEvent(Event_On_Purchase_Failed);
}

Communication::~Communication() = default;

bool Communication::call(const HostMethod& method, const HostArgument& argument) {
    HostUpcalls* host = g_host;
    if (host == nullptr) {
        ENGINE_LOGD(kTag, "no host: %s not called", method.name);
        return false;
    }
    return host->callStaticVoidMethod(method.name, method.signature, argument);
}

void Communication::postFreeLifeFullChargeNotification(int seconds) {
    call(HostMethods::postFreeLifeFullChargeNotification, HostArgument::ofInt(seconds));
}

void Communication::setBannerAdVisible(bool visible) {
    call(HostMethods::setBannerAdVisible, HostArgument::ofBool(visible));
}

void Communication::buyCoin(const char* productKey) {
    const std::string key = productKey ? productKey : "";
    if (isPurchaseInFlight()) {
        ENGINE_LOGI(kTag, "the purchase of %s still waits for the store; %s is not started",
                    m_purchase.c_str(), key.c_str());
        return;
    }
    // An answer left over from a purchase that timed out belongs to none that is waiting now.
    m_storeAnswer = 0;
    // In flight before the call: the host may answer from its own thread before the call returns.
    m_purchase = key;
    m_purchaseDeadlineMs = engine::Clock::nowMilliseconds() + kPurchaseTimeoutMs;
    if (!call(HostMethods::buyItem, HostArgument::ofText(key))) {
        ENGINE_LOGW(kTag, "no store took the purchase of %s", key.c_str());
        failPurchase(false);
    }
}

void Communication::postMyAchievement(const char* identifier) {
    call(HostMethods::postMyAchievement, HostArgument::ofText(identifier ? identifier : ""));
}

void Communication::postMyScore(int score) {
    call(HostMethods::postMyScore, HostArgument::ofInt(score));
}

void Communication::getRankList() {
    call(HostMethods::getRankList, HostArgument::none());
}

void Communication::getMacAddress() {
    call(HostMethods::getMacAddress, HostArgument::none());
}

void Communication::gotoVelmoraBoxPage(int page) {
    call(HostMethods::gotoVelmoraBoxPage, HostArgument::ofInt(page));
}

bool Communication::postAchievementOnce(const std::string& identifier) {
    if (PostedAchievements::wasPosted(identifier)) return false;
    if (!call(HostMethods::postMyAchievement, HostArgument::ofText(identifier))) return false;
    PostedAchievements::markPosted(identifier);
    return true;
}

void Communication::update() {
    if (m_refreshRankInfo.exchange(false)) FireEvent(Event_Refresh_Rank_Info, nullptr);
    // The coin flag before the answer: the host raises them the other way round, so a purchase whose
    // coins are seen here has its answer seen too.
    const bool coinsArrived = m_refreshCoin.exchange(false);
    const int answer = m_storeAnswer.exchange(0);
    const int waitingPack = isPurchaseInFlight() ? coinPackOf(m_purchase) : 0;
    const bool answered = waitingPack != 0 && (answer == waitingPack || answer == -waitingPack);
    if (answered && answer > 0) {
        // Ended before the coins are handed out, so that their handlers find the shop open again.
        ENGINE_LOGI(kTag, "the purchase of %s is done", m_purchase.c_str());
        m_purchase.clear();
    }
    // The amount is taken together with the flag: a purchase the host reports while this event is
    // being handled keeps its own amount for the next frame.
    if (coinsArrived) fireCoins(m_pendingCoins.exchange(0));
    if (answered && answer < 0) {
        ENGINE_LOGI(kTag, "the purchase of %s ended without coins", m_purchase.c_str());
        failPurchase(false);
    } else if (isPurchaseInFlight()) {
        const std::int64_t now = engine::Clock::nowMilliseconds();
        // A clock set back by more than the wait would otherwise hold the shop for as long.
        if (now >= m_purchaseDeadlineMs || now < m_purchaseDeadlineMs - kPurchaseTimeoutMs) {
            ENGINE_LOGW(kTag,
                        "the store gave no answer for the purchase of %s in %lld s; purchases are open again "
                        "(its coins still arrive if the store reports it)",
                        m_purchase.c_str(), static_cast<long long>(kPurchaseTimeoutMs / 1000));
            failPurchase(true);
        }
    }
    if (m_refreshFirstLogin.exchange(false)) FireEvent(Event_On_Finished_First_Login, nullptr);
}

void Communication::failPurchase(bool timedOut) {
    // Cleared before the event: a handler may start the next purchase.
    const std::string product = m_purchase;
    m_purchase.clear();
    PurchaseFailedEventObject payload(product.c_str(), timedOut);
    FireEvent(Event_On_Purchase_Failed, &payload);
}

void Communication::answerPurchase(const std::string& productKey, bool bought) {
    const int pack = coinPackOf(productKey);
    if (pack != 0) m_storeAnswer = bought ? pack : -pack;
}

void Communication::restartPurchaseWait() {
    if (isPurchaseInFlight()) m_purchaseDeadlineMs = engine::Clock::nowMilliseconds() + kPurchaseTimeoutMs;
}

void Communication::clearPurchaseInFlight() {
    m_purchase.clear();
    m_storeAnswer = 0;
}

void Communication::addMoney(int coins) {
    // The pending amount belongs to a purchase not yet handed over; it is left for update().
    fireCoins(coins);
}

void Communication::fireCoins(int coins) {
    CoinEventObject payload;
    payload.setCoinNumber(coins);
    FireEvent(Event_On_Get_Item, &payload);
}

void Communication::setShouldRefreshRankInfo(bool flag) {
    m_refreshRankInfo = flag;
}

void Communication::setShouldRefreshCoin(bool flag, int coins) {
    // The amount first, so that the game thread never sees the flag without it.
    m_pendingCoins = coins;
    m_refreshCoin = flag;
}

void Communication::setShoudRefreshFirstLogin(bool flag) {
    m_refreshFirstLogin = flag;
}
