#pragma once
// The seven daily login rewards, "xml/GetReward.xml", day 1 first.
#include <vector>

#include "engine/base/Ref.h"

struct getRewardData {
    int Id = 0;
    int Type = 0;  // 3 double-score, 4 extra-time, 5 one-block and 6 four-block colour change, 7 lives
    int Number = 0;
};

class getRewardConfig : public engine::Ref {
public:
    static constexpr const char* kFileName = "xml/GetReward.xml";

    // Loaded on first use; null when the table cannot be loaded (the next call tries again).
    static getRewardConfig* getInstance();
    // Drops the table; the next use reloads the file.
    static void freeInstance();

    // A copy of day `index` (0-based); {0, 0, 0} unless the index, taken as unsigned, is below the count
    // (so −1 and anything past the last day give zeros).
    getRewardData getRewardbyId(short index) const;
    int getCount() const { return static_cast<int>(m_records.size()); }

private:
    template <typename T>
    friend T* getTableInstance(T*&);
    getRewardConfig() = default;
    bool load();

    std::vector<getRewardData> m_records;
};
