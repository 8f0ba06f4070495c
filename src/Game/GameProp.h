#pragma once
// The prop scheduler of one round. Built at its first use in a round, when it decides which props the
// round offers and uses up one owned bought item of each kind that has a record for the player's
// level; GameLogic::reset frees it, so every round builds its own.
//
// It then cycles: draw a prop type from a shuffled bag (refilled when empty) and an appearance interval
// → the round counts the interval down and places the prop → the prop is collected or lost →
// resetProp → the next draw. A round whose tables offer nothing draws nothing.
//
// Prop types: 1 free time, 2 bought time, 3 free score, 4 bought score, 5 free one-block colour,
// 6 bought one-block colour, 7 free four-block colour, 8 bought four-block colour; 1000 none.
//
// Main thread only.
#include <map>
#include <vector>

#include "Game/PropUseData.h"
#include "engine/base/Ref.h"

class GameProp : public engine::Ref {
public:
    static constexpr int PROP_NONE = 1000;

    // Built on first use (reading the tables and the owned items).
    static GameProp* getInstance();
    static void freeInstance();
    // Whether this round's scheduler is built; does not build it.
    static bool hasInstance();

    // Appends every offered type to the bag (2 times for types 1-4, 3 for 5-6, 4 for 7-8) and shuffles.
    void generateRandomOrder();
    // Draws the next prop and its interval; refills an empty bag first. Nothing when nothing is offered.
    void beginRandProp();
    // A whole number of seconds from `min` to `max` − 1; `min` when max ≤ min.
    static int nextRandTime(int min, int max);
    // An empty entry (type −1) for a type not offered.
    PropUseData getPropUseDataByType(int type) const;
    // No current prop: the next frame draws a new one.
    void resetProp();

    int getCurrentPropType() const { return m_currentType; }
    void setCurrentPropType(int type) { m_currentType = type; }
    int getAppearIntervalTime() const { return m_appearInterval; }
    void setAppearIntervalTime(int seconds) { m_appearInterval = seconds; }
    bool getHasProp() const { return m_hasProp; }
    void setHasProp(bool hasProp) { m_hasProp = hasProp; }

    const std::map<int, PropUseData>& getOfferedProps() const { return m_offered; }
    const std::vector<int>& getBag() const { return m_bag; }

private:
    GameProp() = default;
    void build();
    void offer(int type, float value, float minInterval, float maxInterval);

    std::map<int, PropUseData> m_offered;
    std::vector<int> m_bag;
    int m_currentType = PROP_NONE;
    int m_appearInterval = 0;
    bool m_hasProp = false;
};
