#include "Progress/CoinManager.h"

#include "Progress/PlayerProfile.h"

int CoinManager::getCoinNumber() const {
    return PlayerProfile::loadCoins();
}

void CoinManager::plusCoin(int n) {
    PlayerProfile::saveCoins(PlayerProfile::loadCoins() + n);
}

void CoinManager::minusCoin(int n) {
    PlayerProfile::saveCoins(PlayerProfile::loadCoins() - n);
}
