/*
 * Checks how score turns into experience, how experience turns into levels up to the cap of 90,
 * and how coin and life totals behave at the limits of int. Most tests put a level and experience
 * into the profile, rebuild the manager from it, act on it and then compare the manager, its
 * events and the stored values. Event counters hook into one manager instance, so they must be
 * subscribed after that instance is built.
 */
#include <climits>
#include <vector>

#include "Progress/CoinManager.h"
#include "Progress/LevelManager.h"
#include "Progress/LifeManager.h"
#include "Progress/PlayerProfile.h"
#include "ProgressFixture.h"

namespace {

class LevelManagerTest : public ProgressFixture {
protected:
    // A player at `level` with `exp`, as a restart would load them.
    LevelManager* startAt(int level, int exp) {
        // The saves come before the rebuild because the new instance takes its level and
        // experience from them. Pointers from an earlier getInstance are stale afterwards, so
        // callers must use the returned one.
        PlayerProfile::saveLevel(level);
        PlayerProfile::saveExp(exp);
        LevelManager::destroyInstance();
        return LevelManager::getInstance();
    }
};

TEST_F(LevelManagerTest, TheNeedOfALevelIs300TimesTheWholePartOfLevelToThe121) {
    // 5^1.21 is about 7.01, cut to 7, so level 5 needs 7 × 300 = 2100. Level 89 is the last one
    // below the cap.
    const std::pair<int, int> cases[] = {{1, 300},   {2, 600},    {3, 900},    {5, 2100},
                                         {10, 4800}, {20, 11100}, {50, 33900}, {89, 68400}};
    for (const auto& c : cases) EXPECT_EQ(LevelManager::getLevelUpNeededExp(c.first), c.second) << c.first;
}

TEST_F(LevelManagerTest, AScoreIsWorthTwentyPerFullStepOfItsBands) {
    LevelManager* levels = LevelManager::getInstance();
    // 1999 falls one point short of the first full step and earns nothing, while 10000 holds five
    // steps of 2000 and earns 5 × 20 = 100. Negative scores count as zero.
    const std::pair<int, int> atLevelOne[] = {{0, 0},       {-500, 0},    {1999, 0},    {2000, 20},
                                              {10000, 100}, {10001, 100}, {25000, 120}, {250000, 400}};
    for (const auto& c : atLevelOne) EXPECT_EQ(levels->getExpFromScore(c.first), c.second) << c.first;

    levels = startAt(11, 0);
    EXPECT_FLOAT_EQ(levels->getExtraBonusPercent(), 0.1f);
    EXPECT_EQ(levels->getExpFromScore(100000), 280);  // 110000 after the level bonus
    EXPECT_EQ(startAt(6, 0)->getExtraBonusPercent(), 0.05f);
    // At the cap the same 250000 that gave 400 at level 1 gives nothing.
    EXPECT_EQ(startAt(90, 0)->getExpFromScore(250000), 0);
}

TEST_F(LevelManagerTest, TheRoundScoreComesFromTheRegisteredSource) {
    LevelManager* levels = LevelManager::getInstance();
    LevelManager::setScoreSource([] { return 25000; });
    EXPECT_EQ(levels->getExpFromScore(), 120);
    // The fixture does not reset the source, so clearing it here also keeps the lambda out of
    // later tests.
    LevelManager::setScoreSource(nullptr);
    EXPECT_EQ(levels->getExpFromScore(), 0) << "without a source the round is worth nothing (logged)";
}

TEST_F(LevelManagerTest, ExperienceEqualToTheNeedStaysInTheLevel) {
    LevelManager* levels = startAt(1, 250);
    EventCounter changes, levelUps;
    changes.subscribe(*levels, LevelManager::Event_EXP_CHANGE);
    levelUps.subscribe(*levels, LevelManager::Event_LEVEL_UP);

    // 250 + 50 = 300 only equals the need of level 1. The next point makes 301, which passes it
    // and leaves 301 - 300 = 1 in level 2.
    EXPECT_FALSE(levels->addExp(50));
    EXPECT_EQ(levels->getLevel(), 1);
    EXPECT_EQ(levels->getExp(), 300);
    EXPECT_FLOAT_EQ(levels->getExpPercent(), 1.0f);
    EXPECT_TRUE(levels->addExp(1));
    EXPECT_EQ(levels->getLevel(), 2);
    EXPECT_EQ(levels->getExp(), 1);
    EXPECT_FALSE(levels->addExp(0));
    EXPECT_EQ(changes.count, 3);  // every call below the cap, a zero amount included
    EXPECT_EQ(levelUps.count, 1);

    relaunch();
    EXPECT_EQ(PlayerProfile::loadLevel(), 2);
    EXPECT_EQ(PlayerProfile::loadExp(), 1);
}

TEST_F(LevelManagerTest, ALargeAmountFiresOneLevelUpPerLevelEachAfterTheLevelIsStored) {
    LevelManager* levels = LevelManager::getInstance();
    EventCounter levelUps;
    std::vector<int> storedAtEvent;
    // Reading the profile inside the event, not after addExp, is what shows that each level was
    // saved before its event fired.
    levelUps.check = [&] { storedAtEvent.push_back(PlayerProfile::loadLevel()); };
    levelUps.subscribe(*levels, LevelManager::Event_LEVEL_UP);

    // 300 + 600 + 900 leave levels 1-3; N(4) = 300 × ⌊4^1.21⌋ = 1500 is not filled by the 100 left.
    EXPECT_TRUE(levels->addExp(1900));
    EXPECT_EQ(storedAtEvent, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(levels->getLevel(), 4);
    EXPECT_EQ(levels->getExp(), 100);
    EXPECT_FLOAT_EQ(startAt(1, 150)->getExpPercent(), 0.5f);
}

TEST_F(LevelManagerTest, ReachingTheCapDropsTheRestAndThenNothingMoves) {
    LevelManager* levels = startAt(89, 68000);
    EventCounter changes;
    changes.subscribe(*levels, LevelManager::Event_EXP_CHANGE);
    // 168000 passes the 68400 that level 89 needs, and the remaining 99600 is discarded.
    EXPECT_TRUE(levels->addExp(100000));
    EXPECT_EQ(levels->getLevel(), 90);
    EXPECT_EQ(levels->getExp(), 0);
    EXPECT_EQ(changes.count, 1);

    EXPECT_FALSE(levels->addExp(0));
    EXPECT_FALSE(levels->addExp(5000));
    EXPECT_EQ(changes.count, 1);  // at the cap not even the change event
    EXPECT_EQ(levels->getExp(), 0);
    EXPECT_EQ(levels->getBonusCoin(), 0);
    EXPECT_EQ(PlayerProfile::loadLevel(), 90);
}

TEST_F(LevelManagerTest, BonusCoinsAreOneToFourBelowTheCap) {
    LevelManager* levels = startAt(30, 0);
    srand48(7);
    bool seen[5] = {};
    for (int i = 0; i < 400; ++i) {
        int coins = levels->getBonusCoin();
        // These must be fatal checks: a value outside the range would otherwise index past the end
        // of seen.
        ASSERT_GE(coins, 1);
        ASSERT_LE(coins, 4);
        seen[coins] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3] && seen[4]);
}

TEST_F(LevelManagerTest, TheCoinManagerWritesThroughTheProfile) {
    CoinManager coins;
    // Saved after the CoinManager is built, yet counted in its total: 40 + 120 - 30 = 130.
    PlayerProfile::saveCoins(40);
    coins.plusCoin(120);
    coins.minusCoin(30);
    EXPECT_EQ(coins.getCoinNumber(), 130);
    relaunch();
    EXPECT_EQ(PlayerProfile::loadCoins(), 130);
}

TEST_F(LevelManagerTest, CoinsAndLivesFromOutsideStopAtTheEndsOfTheRange) {
    CoinManager coins;
    PlayerProfile::saveCoins(825);
    coins.plusCoin(INT_MAX);  // what a host's addMoney(Integer.MAX_VALUE) credits
    EXPECT_EQ(coins.getCoinNumber(), INT_MAX);
    coins.plusCoin(1);
    EXPECT_EQ(coins.getCoinNumber(), INT_MAX);
    PlayerProfile::saveCoins(-5);
    // INT_MIN has no positive counterpart in an int, so the expected total is that of adding
    // INT_MAX to -5, one less than exact arithmetic gives.
    coins.minusCoin(INT_MIN);
    EXPECT_EQ(coins.getCoinNumber(), INT_MAX - 5);
    coins.plusCoin(INT_MIN);
    EXPECT_EQ(coins.getCoinNumber(), -6);

    PlayerProfile::saveLives(3);
    // Forces the next getInstance to load the 3 lives just saved.
    LifeManager::destroyInstance();
    LifeManager::getInstance()->addLife(INT_MAX);
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), INT_MAX);
    EXPECT_EQ(PlayerProfile::loadLives(), INT_MAX);
}

}  // namespace
