#pragma once
// The achievement table, "xml/AchievementEN.xml": one record per achievement level, in document order.
// The manager places records by position (see AchievementManager).
#include <string>
#include <vector>

#include "engine/base/Ref.h"

struct achievementData {
    int id = 0;
    std::string achievementName;  // icon file stem
    std::string description;
    int achievementType = -1;
    int condition = 0;  // threshold
    int type = 0;       // prize kind
    int number = 0;     // prize amount
    std::string unit;
};

class AchievementConfig : public engine::Ref {
public:
    static constexpr const char* kFileName = "xml/AchievementEN.xml";

    // Loaded on first use; null when the table cannot be loaded (the next call tries again).
    static AchievementConfig* getInstance();
    // Drops the table; the next use reloads the file.
    static void freeInstance();

    int returnsize() const { return static_cast<int>(m_records.size()); }
    // A copy of record `index` (0-based); an empty record for an index outside the table.
    achievementData findAchievementdata(int index) const;

private:
    template <typename T>
    friend T* getTableInstance(T*&);
    AchievementConfig() = default;
    bool load();

    std::vector<achievementData> m_records;
};
