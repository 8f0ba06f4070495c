/*
 * Supplies the file names of the shop's prop pictures and, built once on first use, the table of
 * achievement icons.
 */
#include "RewardCatalogue.h"

namespace assetgen {

// shopRow must be 0 to 3, as it indexes the array directly.
const char* propPictureName(int shopRow) {
    static const char* names[4] = {"img_prop_double_score.png", "img_prop_time.png",
                                   "img_prop_small_color.png", "img_prop_big_color.png"};
    return names[shopRow];
}

const std::vector<AchievementIcon>& achievementIcons() {
    static const std::vector<AchievementIcon> icons = [] {
        struct Kind {
            const char* stem;
            int levels;
        };
        const Kind kinds[11] = {{"rounds", 4},     {"score", 10},   {"tap", 5},       {"firering", 3},
                                {"clear", 3},      {"bomb", 1},     {"scoreprop", 4}, {"timeprop", 4},
                                {"smallcolor", 4}, {"bigcolor", 4}, {"coins", 3}};
        std::vector<AchievementIcon> out;
        // Kinds with more than four levels are spread over tiers 0 to 3. For ten levels, l from 0
        // to 2 gives 0, 3 and 4 give 1, 5 to 7 give 2, and 8 and 9 give 3.
        for (int k = 0; k < 11; ++k)
            for (int l = 0; l < kinds[k].levels; ++l)
                out.push_back({std::string("img_achv_") + kinds[k].stem + "_" + std::to_string(l + 1), k,
                               kinds[k].levels > 4 ? l * 4 / kinds[k].levels : l, l + 1});
        return out;
    }();
    return icons;
}

}  // namespace assetgen
