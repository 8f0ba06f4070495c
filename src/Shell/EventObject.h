#pragma once
// Payloads of the event bus. A payload is handed to subscribers as a read-only pointer for the length
// of one dispatch; a null pointer means the event carries nothing. Subscribers copy what they keep.

// The payload base: no data, no virtual operations, so any payload is a plain object.
class CEventObject {};

// The number of coins a purchase brought. Fired as a local object of the firing call.
class CoinEventObject : public CEventObject {
public:
    int getCoinNumber() const { return m_coinNumber; }
    void setCoinNumber(int coinNumber) { m_coinNumber = coinNumber; }

private:
    int m_coinNumber = 0;
};

// A purchase that ended without coins: the store reported it cancelled or failed, or never answered.
// Fired as a local object of the firing call.
class PurchaseFailedEventObject : public CEventObject {
public:
    PurchaseFailedEventObject(const char* productKey, bool timedOut)
        : m_productKey(productKey), m_timedOut(timedOut) {}
    // Valid for the length of the dispatch.
    const char* getProductKey() const { return m_productKey; }
    // True when the store gave no answer in time; the coins still arrive if it reports them later.
    bool isTimedOut() const { return m_timedOut; }

private:
    const char* m_productKey;
    bool m_timedOut;
};
