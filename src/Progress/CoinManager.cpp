/*
 * Changes the stored coin balance by loading it, adding through saturatedSum and saving the
 * result.
 */
#include "Progress/CoinManager.h"

#include "Progress/PlayerProfile.h"
#include "Progress/SaturatedSum.h"

int CoinManager::getCoinNumber() const {
    return PlayerProfile::loadCoins();
}

void CoinManager::plusCoin(int n) {
    PlayerProfile::saveCoins(saturatedSum(PlayerProfile::loadCoins(), n));
}

void CoinManager::minusCoin(int n) {
    // -INT_MIN does not fit in an int, so INT_MAX stands in for it.
    PlayerProfile::saveCoins(saturatedSum(PlayerProfile::loadCoins(), n == INT_MIN ? INT_MAX : -n));
}
