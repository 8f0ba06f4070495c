#pragma once
// What a record of either prop table holds: the reward table's score and time props and the colour
// table's recolourings share every field but the few that say what the prop does. id 0 is the empty
// record that a lookup gives when nothing qualifies.
#include <string>

struct PropRecord {
    int id = 0;
    // The table's own kinds: see its record.
    int type = 0;
    // 0 = a free prop.
    int unlockLevel = 0;
    // Seconds between appearances in a round.
    float minInterval = 0;
    float maxInterval = 0;
    // The rest is the shop's, not the round's.
    float probability = 0;
    std::string introduction;
    int buyType = 0;
    float price = 0;
};
