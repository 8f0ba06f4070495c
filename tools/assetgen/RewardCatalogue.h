#pragma once
// What the hand-written tables promise the pictures will show. The cross-reference test checks that
// every picture a table names exists; these lists keep the pictures telling the same story as the
// tables (the icons follow assets/xml/AchievementEN.xml). The daily cards draw no gift of their own:
// the layout puts the shop's picture of the day's gift on them.
#include <string>
#include <vector>

namespace assetgen {

// Shop order: Triple Score, Hour Glass, Paint Bucket, Angle Piggy.
const char* propPictureName(int shopRow);

struct AchievementIcon {
    std::string name;  // file stem under img/mainmenu/
    int kind;          // achievement type 0–10
    int tier;          // medal colour, 0 bronze … 3 crystal
    int level;         // level within the type, from 1
};
const std::vector<AchievementIcon>& achievementIcons();

}  // namespace assetgen
