#pragma once
// One record of the reward prop table ("xml/rewardPropData.xml"): a score or a time prop, free or
// unlocked at a level. In the file its own field stands after unlockLevel.
#include "Game/PropRecord.h"

struct AddRewardPropInfo : PropRecord {
    static constexpr int TYPE_SCORE = 0;
    static constexpr int TYPE_TIME = 1;

    // The score multiplier or the seconds added.
    float extraReward = 0;
};
