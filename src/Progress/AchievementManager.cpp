/*
 * Compares recorded figures with the achievement table's thresholds and keeps, for each ladder,
 * how many levels were reached and how many were shown. The constructor reads the stored progress
 * and then copies the table into vectors; recordAchievement raises gotIndex and stores it, and
 * showAchievement lets shownIndex catch up one level at a time, so the gap between the two is the
 * queue. Lookups by type and level go through rowOf, which checks both before a vector is indexed.
 * The poster and the identifier prefixes are file-wide, so they can be set before the instance
 * exists and outlast destroyInstance.
 */
#include "Progress/AchievementManager.h"

#include <climits>
#include <cstdint>

#include "Progress/AchievementConfig.h"
#include "Progress/PlayerProfile.h"
#include "engine/base/Log.h"

namespace {

const char* const kTag = "AchievementManager";
// The two arrays must change together: a ladder's first row is the sum of the level counts before
// it, so type 2 starts at 0 + 4 + 10 = 14.
const int kLevelCounts[AchievementManager::kTypeCount] = {4, 10, 5, 3, 3, 1, 4, 4, 4, 4, 3, 0};
const int kFirstRows[AchievementManager::kTypeCount] = {0, 4, 14, 19, 22, 25, 26, 30, 34, 38, 42, -1};
// The table's numbers from this one on use the later identifier prefix.
const int kLaterPrefixFrom = 25;

AchievementManager* g_instance = nullptr;
AchievementManager::AchievementPoster g_poster;
std::string g_firstPrefix = "achievement";
std::string g_laterPrefix = "achievement2";

bool isLadderType(int type) {
    // The last type, 11, has no levels and a first row of -1, so it is left out here and its -1
    // never enters a row calculation.
    return type >= 0 && type < AchievementManager::kTypeCount - 1;
}

// The ladder type whose rows contain `row`, or −1 for rows past the last ladder.
int typeOfRow(int row) {
    // The ranges do not overlap: row 13 is the last of type 1, row 14 the first of type 2, and
    // rows from 45 on belong to no ladder.
    for (int type = 0; type < AchievementManager::kTypeCount - 1; ++type) {
        if (row >= kFirstRows[type] && row < kFirstRows[type] + kLevelCounts[type]) return type;
    }
    return -1;
}

}  // namespace

AchievementManager* AchievementManager::getInstance() {
    if (g_instance == nullptr) g_instance = new AchievementManager();
    return g_instance;
}

void AchievementManager::destroyInstance() {
    // References returned by getAchievement point into the instance and end with it. Levels
    // reached but not yet shown are lost from the queue, because the constructor sets both indexes
    // equal.
    delete g_instance;
    g_instance = nullptr;
}

int AchievementManager::getLevelCount(int type) {
    // Unlike getFirstRow, this accepts type 11 and reads its 0 from the array.
    return type >= 0 && type < kTypeCount ? kLevelCounts[type] : 0;
}

int AchievementManager::getFirstRow(int type) {
    return isLadderType(type) ? kFirstRows[type] : -1;
}

void AchievementManager::setAchievementPoster(AchievementPoster poster) {
    g_poster = std::move(poster);
}

void AchievementManager::setAchievementIdPrefixes(const std::string& first, const std::string& later) {
    g_firstPrefix = first;
    g_laterPrefix = later;
}

AchievementManager::AchievementManager() {
    // Progress is read for every ladder even when the table lacks its rows, so that a damaged table
    // never makes the next booking overwrite what was stored. The shown index starts at the got index:
    // levels reached but not shown before the program ended are not shown again.
    for (int type = 0; type < kTypeCount - 1; ++type) {
        Achievement& achievement = m_achievements[type];
        PlayerProfile::loadAchievement(type, achievement.value, achievement.gotIndex);
        achievement.shownIndex = achievement.gotIndex;
    }

    AchievementConfig* table = AchievementConfig::getInstance();
    if (table == nullptr) {
        ENGINE_LOGE(kTag, "no achievement table; no level can be reached");
        return;
    }
    const int rows = table->returnsize();
    // kTypeCount - 2 is the last ladder, type 10, so a full table needs 42 + 3 = 45 rows.
    if (rows < kFirstRows[kTypeCount - 2] + kLevelCounts[kTypeCount - 2]) {
        ENGINE_LOGW(kTag, "the achievement table has %d rows of 45; the missing levels cannot be reached",
                    rows);
    }
    for (int row = 0; row < rows; ++row) {
        achievementData record = table->findAchievementdata(row);
        // These four vectors take every row, even one past the last ladder, so that a row number
        // indexes them directly. Icon names and prize amounts are kept per type instead and are
        // indexed by level - 1.
        m_thresholds.push_back(record.condition);
        m_descriptions.push_back(record.description);
        m_prizeKinds.push_back(record.type);
        m_units.push_back(record.unit);
        int type = typeOfRow(row);
        if (type < 0) continue;
        m_achievements[type].iconNames.push_back(record.achievementName + ".png");
        m_achievements[type].prizeAmounts.push_back(record.number);
    }
}

bool AchievementManager::isRowReached(int row, int value) const {
    // The size test keeps a level whose row is absent out of reach for any value. A value equal to
    // the threshold counts as reached.
    return row >= 0 && row < static_cast<int>(m_thresholds.size()) &&
           value >= m_thresholds[static_cast<std::size_t>(row)];
}

void AchievementManager::store(int type) const {
    PlayerProfile::saveAchievement(type, m_achievements[type].value, m_achievements[type].gotIndex);
}

// Booking by type:
// - rounds played (0) add up and reach at most one level per call; the sum is stored every time;
// - bombs (5) replace the value and have one level; the value is stored every time;
// - the other ladders (1–4, 6–10) replace the value and climb as many levels as it passes, storing
//   with each level reached; a value that reaches nothing is not stored;
// - type 11 and unknown types are ignored.
void AchievementManager::recordAchievement(AchievementType type, int value) {
    // Also guards the array accesses below, since the enum can carry any int.
    if (!isLadderType(type)) return;
    Achievement& achievement = m_achievements[type];
    const int first = kFirstRows[type];
    switch (type) {
        case AchievementType_PlayRounds: {
            // Added in 64 bits and then clamped, so 2147483647 + 1 stays at 2147483647 instead of
            // overflowing.
            std::int64_t sum = static_cast<std::int64_t>(achievement.value) + value;
            achievement.value = static_cast<int>(sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : sum));
            // gotIndex counts the reached levels and is also the offset of the next one's row:
            // with 2 levels reached, row 2 is tested, which is level 3. If the sum passes several
            // thresholds at once, the later calls take the remaining levels.
            if (achievement.gotIndex < kLevelCounts[type] &&
                isRowReached(first + achievement.gotIndex, achievement.value)) {
                ++achievement.gotIndex;
            }
            store(type);
            break;
        }
        case AchievementType_UseBombCount:
            achievement.value = value;
            if (achievement.gotIndex == 0 && isRowReached(first, achievement.value)) achievement.gotIndex = 1;
            store(type);
            break;
        default:
            achievement.value = value;
            // If a ladder's next thresholds were 10, 20 and 30, a value of 25 would climb two
            // levels and store twice. A lower value later on replaces the number in memory but
            // never takes a level back.
            while (achievement.gotIndex < kLevelCounts[type] &&
                   isRowReached(first + achievement.gotIndex, achievement.value)) {
                ++achievement.gotIndex;
                store(type);
            }
            break;
    }
}

bool AchievementManager::hasNewAchievement() const {
    for (const Achievement& achievement : m_achievements) {
        if (achievement.gotIndex > achievement.shownIndex) return true;
    }
    return false;
}

bool AchievementManager::showAchievement(AchievementType& type, int& level) {
    for (int t = 0; t < kTypeCount; ++t) {
        Achievement& achievement = m_achievements[t];
        if (achievement.gotIndex > achievement.shownIndex) {
            // Raised before it is read, because levels count from 1: with 1 shown and 3 reached,
            // two calls return levels 2 and 3. The change stays in memory, and when nothing is
            // queued type and level are left as they were.
            ++achievement.shownIndex;
            type = static_cast<AchievementType>(t);
            level = achievement.shownIndex;
            return true;
        }
    }
    return false;
}

int AchievementManager::rowOf(AchievementType type, int level) const {
    if (!isLadderType(type) || level < 1 || level > kLevelCounts[type]) return -1;
    // Level 3 of type 2 is row 14 + 3 - 1 = 16. The next line refuses rows that a short table does
    // not have.
    int row = kFirstRows[type] + level - 1;
    return row < static_cast<int>(m_thresholds.size()) ? row : -1;
}

std::string AchievementManager::getAchievementIconName(AchievementType type, int level) const {
    if (rowOf(type, level) < 0) return "";
    // A valid row guarantees this entry: the constructor adds rows in order, so a ladder's level n
    // is its n-th icon name. The same holds for the prize amounts.
    return m_achievements[type].iconNames[static_cast<std::size_t>(level - 1)];
}

std::string AchievementManager::getAchievementdescription(AchievementType type, int level) const {
    int row = rowOf(type, level);
    return row < 0 ? "" : m_descriptions[static_cast<std::size_t>(row)];
}

int AchievementManager::getAchievementType(AchievementType type, int level) const {
    int row = rowOf(type, level);
    // Returns the record's type field, the prize kind; it is neither the ladder's type nor the
    // record's achievementType.
    return row < 0 ? 0 : m_prizeKinds[static_cast<std::size_t>(row)];
}

int AchievementManager::getAchievementExpPrize(AchievementType type, int level) const {
    if (rowOf(type, level) < 0) return 0;
    return m_achievements[type].prizeAmounts[static_cast<std::size_t>(level - 1)];
}

std::string AchievementManager::getAchievementUnit(AchievementType type, int level) const {
    int row = rowOf(type, level);
    return row < 0 ? "" : m_units[static_cast<std::size_t>(row)];
}

int AchievementManager::getAchievementCondition(AchievementType type, int level) const {
    int row = rowOf(type, level);
    return row < 0 ? 0 : m_thresholds[static_cast<std::size_t>(row)];
}

const Achievement& AchievementManager::getAchievement(AchievementType type) const {
    // Static, so that the reference returned for an unknown type stays valid after the call.
    static const Achievement kNone;
    return type >= 0 && type < kTypeCount ? m_achievements[type] : kNone;
}

std::vector<std::string> AchievementManager::getReachedAchievementIds() const {
    std::vector<std::string> identifiers;
    for (int type = 0; type < kTypeCount - 1; ++type) {
        for (int level = 1; level <= m_achievements[type].gotIndex; ++level) {
            int row = rowOf(static_cast<AchievementType>(type), level);
            // A ladder's rows are consecutive, so once one is absent the higher levels are too.
            // This also ends the loop when the stored gotIndex is larger than the ladder.
            if (row < 0) break;
            int number = row + 1;
            // Numbering runs on across the prefixes: row 23 becomes number 24 with the first
            // prefix, row 24 becomes number 25 with the later one.
            identifiers.push_back((number < kLaterPrefixFrom ? g_firstPrefix : g_laterPrefix) + "_" +
                                  std::to_string(number));
        }
    }
    return identifiers;
}

void AchievementManager::postAllAchievements() const {
    // Calling an empty std::function would throw.
    if (!g_poster) {
        ENGINE_LOGD(kTag, "no host bridge registered; achievements not posted");
        return;
    }
    // Each call hands over the full list again, including levels reached in earlier runs; the
    // manager does not remember what was posted.
    for (const std::string& identifier : getReachedAchievementIds()) g_poster(identifier);
}
