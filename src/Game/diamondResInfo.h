#pragma once
// One row of the diamond resource table: the animation names the board plays for pieces of one colour.
// Handed out by value, so a caller may keep it past a reload of the table.
#include <string>
#include <vector>

struct diamondResInfo {
    // The lists, in the order the file gives them. A prop type t (1-8) finds its prompt list at
    // 2t - 1 and its effect list at 2t.
    enum ListIndex {
        LIST_COMBO_STATE = 0,
        LIST_FREE_TIME_PROMPT,
        LIST_FREE_TIME_EFFECT,
        LIST_CHARGE_TIME_PROMPT,
        LIST_CHARGE_TIME_EFFECT,
        LIST_FREE_SCORE_PROMPT,
        LIST_FREE_SCORE_EFFECT,
        LIST_CHARGE_SCORE_PROMPT,
        LIST_CHARGE_SCORE_EFFECT,
        LIST_FREE_ONE_COLOR_CHANGE_PROMPT,
        LIST_FREE_ONE_COLOR_CHANGE_EFFECT,
        LIST_CHARGE_ONE_COLOR_CHANGE_PROMPT,
        LIST_CHARGE_ONE_COLOR_CHANGE_EFFECT,
        LIST_FREE_FOUR_COLOR_CHANGE_PROMPT,
        LIST_FREE_FOUR_COLOR_CHANGE_EFFECT,
        LIST_CHARGE_FOUR_COLOR_CHANGE_PROMPT,
        LIST_CHARGE_FOUR_COLOR_CHANGE_EFFECT,
        LIST_COUNT
    };
    static constexpr int kMaxListEntries = 9;

    std::string normalcy;
    std::string blink;
    std::string prompt;
    std::string eliminate;
    std::string wrongProp;
    std::string bomb;
    std::string explode;
    std::string bombbar;
    std::vector<std::string> lists[LIST_COUNT];

    // The looping look of a piece carrying prop `propType`; empty for a type outside 1-8.
    const std::vector<std::string>& propPromptList(int propType) const { return propList(propType, 0); }
    // The animations shown when prop `propType` is collected; empty for a type outside 1-8.
    const std::vector<std::string>& propEffectList(int propType) const { return propList(propType, 1); }

private:
    const std::vector<std::string>& propList(int propType, int effect) const {
        static const std::vector<std::string> kNone;
        if (propType < 1 || propType > 8) return kNone;
        return lists[2 * propType - 1 + effect];
    }
};
