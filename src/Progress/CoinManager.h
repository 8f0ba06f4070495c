#pragma once
// The coin balance, through which purchased coins reach the profile. Holds nothing itself: the balance
// lives only in the profile's "coins", read and written at once.
class CoinManager {
public:
    int getCoinNumber() const;
    void plusCoin(int n);
    void minusCoin(int n);
};
