#pragma once
#include <string>

// The four coin packs sold through the host's store: the product key the store knows each by, and the
// coins a completed purchase credits. The store's products must carry exactly these keys.
constexpr int kCoinPackCount = 4;
constexpr const char* BILLING_ITEM_NAME[kCoinPackCount] = {"item_01", "item_02", "item_03", "item_04"};
constexpr int kCoinPackCoins[kCoinPackCount] = {30, 65, 180, 380};

// The pack number (1 … kCoinPackCount) sold under `productKey`; 0 for a product of no pack.
inline int coinPackOf(const std::string& productKey) {
    for (int pack = 0; pack < kCoinPackCount; ++pack) {
        if (productKey == BILLING_ITEM_NAME[pack]) return pack + 1;
    }
    return 0;
}
