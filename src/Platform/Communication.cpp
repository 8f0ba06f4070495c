#include "Platform/Communication.h"

#include "Platform/PostedAchievements.h"
#include "Progress/AchievementManager.h"
#include "Progress/LifeManager.h"
#include "Shell/EventObject.h"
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
    call(HostMethods::buyItem, HostArgument::ofText(productKey ? productKey : ""));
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
    // The amount is taken together with the flag: a purchase the host reports while this event is
    // being handled keeps its own amount for the next frame.
    if (m_refreshCoin.exchange(false)) fireCoins(m_pendingCoins.exchange(0));
    if (m_refreshFirstLogin.exchange(false)) FireEvent(Event_On_Finished_First_Login, nullptr);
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
