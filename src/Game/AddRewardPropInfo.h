#pragma once
// One record of the reward prop table ("xml/rewardPropData.xml"): a score or a time prop, free or
// unlocked at a level. The fields follow the file's order. id 0 is the empty record that a lookup
// gives when nothing qualifies.
#include <string>

struct AddRewardPropInfo {
    static constexpr int TYPE_SCORE = 0;
    static constexpr int TYPE_TIME = 1;

    int id = 0;
    int type = 0;
    // 0 = a free prop.
    int unlockLevel = 0;
    // The score multiplier or the seconds added.
    float extraReward = 0;
    float minInterval = 0;
    float maxInterval = 0;
    // The rest is the shop's, not the round's.
    float probability = 0;
    std::string introduction;
    int buyType = 0;
    float price = 0;
};
