/*
 * Feeds figures to the achievement manager and checks the outcome in three places: the progress
 * the manager holds, the pair of value and level kept in the profile, and the queue of reached
 * levels waiting to be shown. Each test starts from the clean install of ProgressFixture, and
 * relaunch() drops the singletons so that the next access builds them again from what was stored.
 * Reading the queue empties it, so a test that asks whether something is waiting has to do so
 * before draining. The tables are the fixture's, or a short one that the test writes itself.
 */
#include <sstream>
#include <utility>
#include <vector>

#include "Progress/AchievementManager.h"
#include "Progress/PlayerProfile.h"
#include "ProgressFixture.h"

// The fixture table's thresholds: type 0 → 1, 1, 5, 10; type 1 → 1000, 2000, 3000, 5000, …; type 3 →
// 1, 3, 5; type 5 → 1. Row n (from 1) has the prize n × 10 and the icon "ach_<type>_<level>".
namespace {

class AchievementManagerTest : public ProgressFixture {
protected:
    // Fetched anew on each call instead of kept in a member, because relaunch() destroys the
    // instance and a held pointer would dangle.
    static AchievementManager* manager() { return AchievementManager::getInstance(); }
    static std::pair<int, int> stored(int type) {
        // Starting from -1 keeps a load that wrote nothing apart from a stored pair of zeros,
        // which the bombs test expects.
        int value = -1, got = -1;
        PlayerProfile::loadAchievement(type, value, got);
        return {value, got};
    }
    // Empties the queue for good and returns the levels in the order handed out. The two locals
    // are read only after a call that returned true and so has filled them.
    static std::vector<std::pair<int, int>> drainQueue() {
        std::vector<std::pair<int, int>> shown;
        AchievementType type;
        int level;
        while (manager()->showAchievement(type, level)) shown.emplace_back(type, level);
        return shown;
    }
    // A table of the first `rows` rows of the fixture, one record per Row.
    void useShortTable(int rows) {
        std::ostringstream xml;
        xml << "<Import>";
        // Rows 1 to 4 get the threshold 1, row 5 gets 1000 × (5 − 4) = 1000 and row 6 gets 2000. A
        // row's place decides its type and level: row 6 serves as type 1, level 2, although its
        // AchievementType element says 0.
        for (int n = 1; n <= rows; ++n) {
            xml << "<Row><id>" << n << "</id><AchievementName>short_" << n
                << "</AchievementName><Description>d" << n
                << "</Description><AchievementType>0</AchievementType><condition>"
                << (n <= 4 ? 1 : 1000 * (n - 4)) << "</condition><Type>2</Type><Number>" << n
                << "</Number><Unit>u</Unit></Row>";
        }
        xml << "</Import>";
        // The scratch directory becomes the only one searched, so rows left out here cannot be
        // found in the fixture's full table.
        useScratchTable("xml/AchievementEN.xml", xml.str());
    }
};

TEST_F(AchievementManagerTest, AReplacedFigureClimbsEveryLevelItPassesInOneCall) {
    // 3500 passes the thresholds 1000, 2000 and 3000 but not 5000, hence level 3 and three queued
    // entries.
    manager()->recordAchievement(AchievementType_ScoreInARound, 3500);
    EXPECT_EQ(manager()->getAchievement(AchievementType_ScoreInARound).gotIndex, 3);
    EXPECT_EQ(stored(1), std::make_pair(3500, 3));
    EXPECT_TRUE(manager()->hasNewAchievement());
    // Both start with values other than the expected ones, so the checks below prove that the call
    // wrote them.
    AchievementType type = AchievementType_PlayRounds;
    int level = 0;
    ASSERT_TRUE(manager()->showAchievement(type, level));
    EXPECT_EQ(type, AchievementType_ScoreInARound);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(drainQueue(), (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}}));
    EXPECT_FALSE(manager()->hasNewAchievement());
    // On an empty queue the call returns false and must not touch its outputs: they still hold the
    // level 1 taken above, since drainQueue() works on variables of its own.
    EXPECT_FALSE(manager()->showAchievement(type, level));
    EXPECT_EQ(type, AchievementType_ScoreInARound);  // left alone
    EXPECT_EQ(level, 1);
}

TEST_F(AchievementManagerTest, RoundsPlayedReachAtMostOneLevelPerRoundAndKeepCounting) {
    manager()->recordAchievement(AchievementType_PlayRounds, 1);
    EXPECT_EQ(stored(0), std::make_pair(1, 1));
    manager()->recordAchievement(AchievementType_PlayRounds, 1);
    EXPECT_EQ(stored(0), std::make_pair(2, 2));  // the second level's threshold is 1 too
    manager()->recordAchievement(AchievementType_PlayRounds, 20);
    EXPECT_EQ(stored(0), std::make_pair(22, 3));  // passes 5 and 10, reaches one
    // The first of these calls brings 23 and takes the level for 10 that the previous call had
    // left over; the second finds no level to reach, yet its 24 is stored.
    manager()->recordAchievement(AchievementType_PlayRounds, 1);
    manager()->recordAchievement(AchievementType_PlayRounds, 1);
    EXPECT_EQ(stored(0), std::make_pair(24, 4));  // all four reached: still adding and storing
}

TEST_F(AchievementManagerTest, AReplacedFigureIsStoredOnlyWithALevel) {
    manager()->recordAchievement(AchievementType_ScoreInARound, 2500);
    // 900 replaces the 2500 in memory but reaches no level, so nothing is written, and the
    // relaunch brings 2500 back.
    manager()->recordAchievement(AchievementType_ScoreInARound, 900);
    EXPECT_EQ(manager()->getAchievement(AchievementType_ScoreInARound).value, 900);
    relaunch();
    EXPECT_EQ(stored(1), std::make_pair(2500, 2));
    EXPECT_EQ(manager()->getAchievement(AchievementType_ScoreInARound).value, 2500);
}

TEST_F(AchievementManagerTest, BombsReplaceTheValueAndStoreItEveryRound) {
    // The only threshold is 1, so 0 reaches nothing, and still the pair (0, 0) is written, unlike
    // a score without a level.
    manager()->recordAchievement(AchievementType_UseBombCount, 0);
    EXPECT_EQ(stored(5), std::make_pair(0, 0));
    manager()->recordAchievement(AchievementType_UseBombCount, 3);
    // The value falls back to 0 while the level reached with 3 stays.
    manager()->recordAchievement(AchievementType_UseBombCount, 0);
    EXPECT_EQ(stored(5), std::make_pair(0, 1));
}

TEST_F(AchievementManagerTest, PlayCountAndUnknownTypesAreIgnored) {
    manager()->recordAchievement(AchievementType_hadPlaycount, 50);
    manager()->recordAchievement(static_cast<AchievementType>(12), 50);
    manager()->recordAchievement(static_cast<AchievementType>(-1), 50);
    EXPECT_FALSE(manager()->hasNewAchievement());
    // Getting the default of -1 back means that nothing was stored under this key.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("AchievementType_hadPlaycoun", -1), -1);
}

TEST_F(AchievementManagerTest, QueuedLevelsShowLowestTypeFirst) {
    // Type 3 is recorded first but comes out last: the queue is ordered by type and then by level,
    // not by time. The figure 3 passes the thresholds 1 and 3, not 5.
    manager()->recordAchievement(AchievementType_TriggerFireRingTimes, 3);
    manager()->recordAchievement(AchievementType_ScoreInARound, 1000);
    EXPECT_EQ(drainQueue(), (std::vector<std::pair<int, int>>{{1, 1}, {3, 1}, {3, 2}}));
}

TEST_F(AchievementManagerTest, LevelsReachedButNotShownAreNotShownAfterARestart) {
    // Reaches four levels that are never taken from the queue. The relaunch keeps the level, which
    // is in the store, and loses the queue, which is not.
    manager()->recordAchievement(AchievementType_ScoreInARound, 5000);
    relaunch();
    EXPECT_FALSE(manager()->hasNewAchievement());
    EXPECT_EQ(manager()->getAchievement(AchievementType_ScoreInARound).gotIndex, 4);
    // Counting goes on from the stored level 4, so only level 5 is queued and the four unseen ones
    // do not come back.
    manager()->recordAchievement(AchievementType_ScoreInARound, 8000);
    EXPECT_EQ(drainQueue(), (std::vector<std::pair<int, int>>{{1, 5}}));
}

TEST_F(AchievementManagerTest, GettersReadTheLevelsRow) {
    AchievementManager* m = manager();
    // Type 1 level 2 is row 6.
    EXPECT_EQ(m->getAchievementIconName(AchievementType_ScoreInARound, 2), "ach_1_2.png");
    EXPECT_EQ(m->getAchievementdescription(AchievementType_ScoreInARound, 2), "Type 1 level 2");
    // The four levels of type 0 come first in the table, so type 1 level 2 is row 4 + 2 = 6 and
    // its prize is 6 × 10 = 60.
    EXPECT_EQ(m->getAchievementType(AchievementType_ScoreInARound, 2), 1);
    EXPECT_EQ(m->getAchievementExpPrize(AchievementType_ScoreInARound, 2), 60);
    EXPECT_EQ(m->getAchievementUnit(AchievementType_ScoreInARound, 2), "EXP");
    EXPECT_EQ(m->getAchievementCondition(AchievementType_ScoreInARound, 2), 2000);
    // Rows 44 and 45 share one Row element in the fixture.
    EXPECT_EQ(m->getAchievementIconName(AchievementType_UsehascoinCount, 3), "ach_10_3.png");
    EXPECT_EQ(m->getAchievementExpPrize(AchievementType_UsehascoinCount, 3), 450);
    EXPECT_EQ(m->getAchievementCondition(AchievementType_UsehascoinCount, 3), 1000);

    // Pairs of type and level that have no row: levels before the first and past the last of type
    // 1, then types outside the table. Each getter must answer with an empty string or 0 instead
    // of reading a neighbouring row.
    const std::pair<int, int> outside[] = {{1, 0}, {1, 11}, {11, 1}, {12, 1}, {-1, 1}};
    for (const auto& c : outside) {
        auto type = static_cast<AchievementType>(c.first);
        EXPECT_EQ(m->getAchievementIconName(type, c.second), "");
        EXPECT_EQ(m->getAchievementdescription(type, c.second), "");
        EXPECT_EQ(m->getAchievementType(type, c.second), 0);
        EXPECT_EQ(m->getAchievementExpPrize(type, c.second), 0);
        EXPECT_EQ(m->getAchievementUnit(type, c.second), "");
        EXPECT_EQ(m->getAchievementCondition(type, c.second), 0);
    }
}

TEST_F(AchievementManagerTest, AShortTableLeavesTheMissingLevelsUnreachable) {
    useShortTable(6);  // type 0 complete, type 1 only levels 1 and 2
    // Far beyond the thresholds the table has. A missing level must not count as one with the
    // threshold 0, or this figure would run on through the absent rows.
    manager()->recordAchievement(AchievementType_ScoreInARound, 1000000);
    EXPECT_EQ(manager()->getAchievement(AchievementType_ScoreInARound).gotIndex, 2);
    // Type 3 has no row at all in this table, so it stays at level 0.
    manager()->recordAchievement(AchievementType_TriggerFireRingTimes, 99);
    EXPECT_EQ(manager()->getAchievement(AchievementType_TriggerFireRingTimes).gotIndex, 0);
    EXPECT_EQ(manager()->getAchievementIconName(AchievementType_ScoreInARound, 2), "short_6.png");
    EXPECT_EQ(manager()->getAchievementIconName(AchievementType_ScoreInARound, 3), "");
}

TEST_F(AchievementManagerTest, WithoutATableStoredProgressIsKept) {
    // Saved before the manager is first used, so that it starts from this pair.
    PlayerProfile::saveAchievement(0, 7, 3);
    useTables((m_root / "nowhere").string());
    manager()->recordAchievement(AchievementType_PlayRounds, 1);
    // The round is still added, 7 + 1 = 8, and the level stays 3 instead of being cut down to the
    // levels the table offers, which are none.
    EXPECT_EQ(stored(0), std::make_pair(8, 3));
    EXPECT_FALSE(manager()->hasNewAchievement());
}

TEST_F(AchievementManagerTest, PostingHandsOverOneIdentifierPerReachedLevel) {
    std::vector<std::string> posted;
    manager()->postAllAchievements();  // no host yet: nothing to hand over, nothing breaks
    AchievementManager::setAchievementPoster([&](const std::string& id) { posted.push_back(id); });
    manager()->recordAchievement(AchievementType_PlayRounds, 1);
    manager()->recordAchievement(AchievementType_UseBombCount, 1);
    manager()->postAllAchievements();
    EXPECT_EQ(posted, (std::vector<std::string>{"achievement_1", "achievement2_26"}));
    // The poster refers to the local vector, so it has to be removed before the test returns.
    AchievementManager::setAchievementPoster(nullptr);
}

}  // namespace
