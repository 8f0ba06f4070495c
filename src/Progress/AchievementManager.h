#pragma once
// Achievement ladders. After each round the results record the round's figures; the manager climbs
// each type's ladder against the thresholds of the achievement table, stores progress through the
// profile and queues every newly reached level for the achievement dialog, which takes them one at a
// time (lowest type first, then lowest level).
//
// The table's rows are placed by position: type t's levels are consecutive rows from its first row
// (types 0 to 10 start at rows 0, 4, 14, 19, 22, 25, 26, 30, 34, 38, 42, 0-based). A shorter or missing
// table leaves the missing levels unreachable; stored progress is kept all the same.
#include <functional>
#include <string>
#include <vector>

#include "Progress/AchievementType.h"
#include "Shell/EventSource.h"

struct Achievement {
    int value = 0;       // recorded progress
    int shownIndex = 0;  // levels the dialog has shown
    int gotIndex = 0;    // levels reached
    std::vector<std::string> iconNames;
    std::vector<int> prizeAmounts;
};

class AchievementManager : public CEventSource {
public:
    static constexpr int kTypeCount = 12;

    // Created on first use from the table and the profile; lives until the process ends.
    static AchievementManager* getInstance();
    // Drops the singleton so that the next use reloads. For tests and a relaunch only.
    static void destroyInstance();

    // Levels of each type by the table's layout (type 11 has none), and its first row.
    static int getLevelCount(int type);
    static int getFirstRow(int type);

    // Books one figure of a round (see the booking rules per type in the .cpp).
    void recordAchievement(AchievementType type, int value);
    // Whether any level was reached and not yet shown.
    bool hasNewAchievement() const;
    // Takes the next queued level: lowest type first, then lowest level. False when none is queued.
    bool showAchievement(AchievementType& type, int& level);

    // For a level (from 1) of a type: its icon file name, text, prize kind, prize amount and unit. ""
    // and 0 for a type or level the table does not have.
    std::string getAchievementIconName(AchievementType type, int level) const;
    std::string getAchievementdescription(AchievementType type, int level) const;
    int getAchievementType(AchievementType type, int level) const;
    int getAchievementExpPrize(AchievementType type, int level) const;
    std::string getAchievementUnit(AchievementType type, int level) const;
    // The value a level (from 1) of a type is reached at; 0 for a type or level the table does not have.
    int getAchievementCondition(AchievementType type, int level) const;

    const Achievement& getAchievement(AchievementType type) const;

    // Hands the identifier of every reached level to the host's achievement poster: "<prefix>_<n>",
    // n the level's row from 1, with the later prefix for n above 24. Nothing is sent until the host
    // bridge installs a poster.
    void postAllAchievements() const;
    std::vector<std::string> getReachedAchievementIds() const;
    using AchievementPoster = std::function<void(const std::string& identifier)>;
    static void setAchievementPoster(AchievementPoster poster);
    static void setAchievementIdPrefixes(const std::string& first, const std::string& later);

private:
    AchievementManager();

    bool isRowReached(int row, int value) const;
    // The row of level `level` (from 1) of `type`, or −1 when the table has no such row.
    int rowOf(AchievementType type, int level) const;
    void store(int type) const;

    Achievement m_achievements[kTypeCount];
    // One entry per table row, in row order.
    std::vector<int> m_thresholds;
    std::vector<std::string> m_descriptions;
    std::vector<int> m_prizeKinds;
    std::vector<std::string> m_units;
};
