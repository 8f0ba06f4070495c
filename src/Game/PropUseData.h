#pragma once
// What the round's prop scheduler keeps for one offered prop type. type -1 is the empty entry given
// for a type that is not offered.
struct PropUseData {
    int type = -1;
    // Seconds for time props, the multiplier for score props, 0 for colour props.
    float value = 0;
    // Whole seconds: the table's decimals truncated.
    int minInterval = 0;
    int maxInterval = 0;
};
