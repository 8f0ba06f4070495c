#pragma once
// One record of the colour prop table ("xml/changeColorPropData.xml"): a one-block or four-block
// recolouring, free or unlocked at a level. The fields follow the file's order; id 0 is the empty
// record. blocks, minPanes, maxPanes and probability are read but play no part in a round.
#include <string>

struct ChangeColorPropInfo {
    static constexpr int TYPE_ONE_BLOCK = 0;
    static constexpr int TYPE_FOUR_BLOCK = 1;

    int id = 0;
    int type = 0;
    // 0 = a free prop.
    int unlockLevel = 0;
    float blocks = 0;
    int minPanes = 0;
    int maxPanes = 0;
    float minInterval = 0;
    float maxInterval = 0;
    float probability = 0;
    std::string introduction;
    int buyType = 0;
    float price = 0;
};
