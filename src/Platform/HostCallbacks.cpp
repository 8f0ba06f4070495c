/*
 * Passes the host's reports on to the Communication bridge or the player profile and keeps no
 * state of its own. Purchase, rank and login reports only set atomics in the bridge, which its
 * update() later turns into events. addMoney instead fires its event before it returns.
 */
#include "Platform/HostCallbacks.h"

#include "Platform/CoinPacks.h"
#include "Platform/Communication.h"
#include "Progress/PlayerProfile.h"
#include "engine/base/Log.h"

void HostCallbacks::JNIInit() {
    ENGINE_LOGD(kTag, "JNIInit");
}

void HostCallbacks::gotItem(const std::string& productKey) {
    ENGINE_LOGD(kTag, "gotItem %s", productKey.c_str());
    // The answer before the coins: the hand-over reads them the other way round.
    Communication::getInstance()->answerPurchase(productKey, true);
    // A key of no pack still raises the flag, so update() fires Event_On_Get_Item with 0 coins
    // while a purchase in flight keeps waiting.
    Communication::getInstance()->setShouldRefreshCoin(true, coinsForProduct(productKey));
}

void HostCallbacks::purchaseFailed(const std::string& productKey) {
    ENGINE_LOGD(kTag, "purchaseFailed %s", productKey.c_str());
    Communication::getInstance()->answerPurchase(productKey, false);
}

void HostCallbacks::finishFirstLogin() {
    ENGINE_LOGD(kTag, "finishFirstLogin");
    Communication::getInstance()->setShoudRefreshFirstLogin(true);
}

void HostCallbacks::updateRankInfo() {
    ENGINE_LOGD(kTag, "updateRankInfo");
    Communication::getInstance()->setShouldRefreshRankInfo(true);
}

void HostCallbacks::finishPostHighestScore() {
    ENGINE_LOGD(kTag, "finishPostHighestScore");
    PlayerProfile::savePostHighestScoreStatus(true);
    Communication::getInstance()->getRankList();
}

void HostCallbacks::savegetMacAddress(const std::string& address) {
    ENGINE_LOGD(kTag, "savemacaddress ---%s", maskAddress(address).c_str());
    PlayerProfile::saveMacAdress(address);
}

void HostCallbacks::addMoney(int coins) {
    ENGINE_LOGD(kTag, "addMoney %d", coins);
    Communication::getInstance()->addMoney(coins);
}

int HostCallbacks::coinsForProduct(const std::string& productKey) {
    const int pack = coinPackOf(productKey);
    // Packs count from 1, the table from 0: "item_03" is pack 3 and reads kCoinPackCoins[2], 180.
    // Pack 0 would read index -1.
    return pack == 0 ? 0 : kCoinPackCoins[pack - 1];
}

std::string HostCallbacks::maskAddress(const std::string& address) {
    std::string masked = address;
    int shown = 4;
    // Walks from the end, testing before the decrement so the unsigned index cannot wrap:
    // "AA:BB:CC:DD" becomes "**:**:CC:DD".
    for (std::size_t i = masked.size(); i-- > 0;) {
        if (masked[i] == ':' || masked[i] == '-') continue;
        if (shown > 0) {
            --shown;
        } else {
            masked[i] = '*';
        }
    }
    return masked;
}
