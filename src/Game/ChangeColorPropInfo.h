#pragma once
// One record of the colour prop table ("xml/changeColorPropData.xml"): a one-block or four-block
// recolouring, free or unlocked at a level. In the file its own fields stand after unlockLevel; like
// probability, they are read but play no part in a round.
#include "Game/PropRecord.h"

struct ChangeColorPropInfo : PropRecord {
    static constexpr int TYPE_ONE_BLOCK = 0;
    static constexpr int TYPE_FOUR_BLOCK = 1;

    float blocks = 0;
    int minPanes = 0;
    int maxPanes = 0;
};
