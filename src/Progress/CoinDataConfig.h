#pragma once
// The coin packs of the coin purchase dialog, "xml/Coindata.xml", pack 1 first. The coins a purchase
// actually credits are fixed by the host bridge, not read from here.
#include <string>
#include <vector>

#include "engine/base/Ref.h"

struct Coindata {
    int Id = 0;
    std::string BaseValueDescription;
    int BaseValue = 0;
    std::string ExtraValueDescription;
    int ExtraValue = 0;
    std::string DollarDescription;
};

class CoinDataConfig : public engine::Ref {
public:
    static constexpr const char* kFileName = "xml/Coindata.xml";

    // Loaded on first use; null when the table cannot be loaded (the next call tries again).
    static CoinDataConfig* getInstance();
    // Drops the table; the next use reloads the file.
    static void freeInstance();

    // A copy of pack `index` (0-based); zeros and empty texts for an index the table does not have.
    Coindata findObject(int index) const;
    int getCount() const { return static_cast<int>(m_records.size()); }

private:
    template <typename T>
    friend T* getTableInstance(T*&);
    CoinDataConfig() = default;
    bool load();

    std::vector<Coindata> m_records;
};
