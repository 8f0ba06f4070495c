#pragma once
// What the hand-written tables promise the pictures will show. The cross-reference test checks that
// every picture a table names exists; these lists keep the pictures telling the same story as the
// tables (the daily cards show the gift of assets/xml/GetReward.xml, the icons follow
// assets/xml/AchievementEN.xml).
#include <string>
#include <vector>

namespace assetgen {

// Shop order: double score, extra time, one-block colour change, four-block colour change.
const char* propPictureName(int shopRow);

struct DailyReward {
    int type;  // 3 double score, 4 extra time, 5 one-block, 6 four-block, 7 lives
    int number;
};
const std::vector<DailyReward>& dailyRewards();

struct AchievementIcon {
    std::string name;  // file stem under img/mainmenu/
    int kind;          // achievement type 0–10
    int tier;          // medal colour, 0 bronze … 3 crystal
    int level;         // level within the type, from 1
};
const std::vector<AchievementIcon>& achievementIcons();

}  // namespace assetgen
