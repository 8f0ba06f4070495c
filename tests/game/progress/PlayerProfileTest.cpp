/*
 * Pins down what the profile stores: its defaults, its key names, its bounds on achievement types
 * and the effect of a full reset. The usual pattern is to save, drop the store and managers with
 * relaunch, and read back, so that only values that reached the file count. Some checks bypass the
 * profile and read the store by key, because the spelling of the key is itself the thing under
 * test. The last test carries the reset values on into the life manager.
 */
#include <vector>

#include "Progress/PlayerProfile.h"
#include "ProgressFixture.h"

namespace {

using engine::UserDefault;

class PlayerProfileTest : public ProgressFixture {};

TEST_F(PlayerProfileTest, AFreshInstallReadsTheDefaults) {
    EXPECT_EQ(PlayerProfile::loadLevel(), 1);
    EXPECT_EQ(PlayerProfile::loadExp(), 0);
    EXPECT_EQ(PlayerProfile::loadCoins(), 0);
    EXPECT_EQ(PlayerProfile::loadHighestScore(), 0);
    EXPECT_TRUE(PlayerProfile::loadPostHighestScoreStatus());
    EXPECT_EQ(PlayerProfile::loadLives(), 5);
    EXPECT_EQ(PlayerProfile::loadLastFreeLifeTime(), kStartSeconds);
    // The clock is moved between two reads to show that the default follows the time and is not
    // fixed or saved by the first read.
    advanceClock(90);
    EXPECT_EQ(PlayerProfile::loadLastFreeLifeTime(), kStartSeconds + 90);  // "now" at each read
    EXPECT_FALSE(PlayerProfile::loadSoundMute());
    EXPECT_TRUE(PlayerProfile::loadEnableNotification());
    EXPECT_EQ(PlayerProfile::loadAwardVersion(), 0);
    EXPECT_EQ(PlayerProfile::loadLoginSuccessionCount(), 1);
    EXPECT_TRUE(PlayerProfile::loadFirstTimeLoginVelmoraBox());
    EXPECT_EQ(PlayerProfile::loadTimeItems(), 0);
    EXPECT_EQ(PlayerProfile::loadUnclockItem(), 0);
    EXPECT_EQ(PlayerProfile::loadPlaygameCount(), 0);
    EXPECT_EQ(PlayerProfile::loadLaterRan(), 0);
    EXPECT_EQ(PlayerProfile::loadMacAddress(), "");
    // Starting from -1 shows that the load writes zeros into both outputs for an achievement
    // without stored data.
    int value = -1, got = -1;
    PlayerProfile::loadAchievement(11, value, got);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(got, 0);
}

TEST_F(PlayerProfileTest, EverySaveIsOnDiskWhenItReturns) {
    EXPECT_TRUE(PlayerProfile::saveHighestScore(4321));
    EXPECT_TRUE(PlayerProfile::saveMacAdress("02:00:00:aa:bb:cc"));
    EXPECT_TRUE(PlayerProfile::saveSoundMute(true));
    // Takes no value: saving clears the flag, which reads true until then.
    EXPECT_TRUE(PlayerProfile::saveFirstTimeLoginVelmoraBox());
    EXPECT_TRUE(PlayerProfile::saveAchievement(11, 9, 2));
    EXPECT_TRUE(PlayerProfile::SaveBigChangeColor(6));
    // Dropping the store without a flush loses staged values, so whatever survives was flushed.
    relaunch();
    EXPECT_EQ(PlayerProfile::loadHighestScore(), 4321);
    EXPECT_EQ(PlayerProfile::loadMacAddress(), "02:00:00:aa:bb:cc");
    EXPECT_TRUE(PlayerProfile::loadSoundMute());
    EXPECT_FALSE(PlayerProfile::loadFirstTimeLoginVelmoraBox());
    EXPECT_EQ(PlayerProfile::loadBigChangeColor(), 6);
    int value = 0, got = 0;
    PlayerProfile::loadAchievement(11, value, got);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(got, 2);
}

// Players' existing stores use these exact keys, so correcting a spelling would make the saved
// progress unreachable.
TEST_F(PlayerProfileTest, KeysAreStoredUnderTheirHistoricSpellings) {
    PlayerProfile::saveHighestScore(77);
    PlayerProfile::saveLives(3);
    PlayerProfile::saveAchievement(11, 5, 0);
    PlayerProfile::saveAchievement(10, 6, 1);
    PlayerProfile::saveMacAdress("m");
    relaunch();
    UserDefault* store = UserDefault::getInstance();
    // The -1 default differs from the saved numbers, so a key that was not written cannot pass.
    EXPECT_EQ(store->getIntegerForKey("highest_socre", -1), 77);
    EXPECT_EQ(store->getIntegerForKey("lifes", -1), 3);
    // The two keys of one achievement do not share a stem: type 11 drops the final t only in the
    // value key, and type 10 has a doubled underscore only in the got key. One cannot be built
    // from the other by adding a suffix.
    EXPECT_EQ(store->getIntegerForKey("AchievementType_hadPlaycoun", -1), 5);
    EXPECT_EQ(store->getIntegerForKey("AchievementType_hadPlaycount_GotIndex", -1), 0);
    EXPECT_EQ(store->getIntegerForKey("AchievementType_hadcoin", -1), 6);
    EXPECT_EQ(store->getIntegerForKey("AchievementType__hadcoin_GotIndex", -1), 1);
    EXPECT_EQ(store->getStringForKey("mac_Adress", "?"), "m");
}

TEST_F(PlayerProfileTest, AchievementTypesOutsideTheTableWriteAndReadNothing) {
    // Fills the valid types 0 to 11 with 1, so that a stray write of 50 to a neighbour would show
    // up in the final loop.
    for (int type = 0; type < PlayerProfile::kAchievementTypeCount; ++type)
        PlayerProfile::saveAchievement(type, 1, 1);
    EXPECT_FALSE(PlayerProfile::saveAchievement(12, 50, 50));
    EXPECT_FALSE(PlayerProfile::saveAchievement(-1, 50, 50));
    // A rejected load leaves the caller's variables as they were, so callers must initialise them.
    int value = -7, got = -7;
    PlayerProfile::loadAchievement(12, value, got);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(got, -7);
    relaunch();
    for (int type = 0; type < PlayerProfile::kAchievementTypeCount; ++type) {
        PlayerProfile::loadAchievement(type, value, got);
        EXPECT_EQ(value, 1) << type;
        EXPECT_EQ(got, 1) << type;
    }
}

TEST_F(PlayerProfileTest, TheResetWritesItsStartingValuesAndKeepsPurchasesAndIdentity) {
    // The values saved here differ from what is expected after the reset, or from the defaults for
    // the entries that must be kept, so neither a skipped reset nor a lost value can pass
    // unnoticed.
    PlayerProfile::saveCoins(100);
    PlayerProfile::saveLastAwardVersion(3);
    PlayerProfile::saveMacAdress("aa");
    PlayerProfile::SavePostTime(1234);
    PlayerProfile::saveMyselfRank(8);
    PlayerProfile::saveLevel(12);
    PlayerProfile::saveLives(7);
    PlayerProfile::saveEnableNotification(true);
    PlayerProfile::SaveDoubleScoreItems(4);
    PlayerProfile::saveAchievement(3, 9, 2);
    PlayerProfile::saveFirstTimeLoginVelmoraBox();

    EXPECT_TRUE(PlayerProfile::clearAllData());
    relaunch();

    EXPECT_EQ(PlayerProfile::loadLevel(), 1);
    EXPECT_EQ(PlayerProfile::loadExp(), 0);
    // The reset is not the same as a fresh install: lives are 0 instead of 5, notifications and
    // the high score post status are off instead of on, and time items are 3 instead of 0.
    EXPECT_EQ(PlayerProfile::loadLives(), 0);
    EXPECT_EQ(PlayerProfile::loadLastFreeLifeTime(), 0);
    EXPECT_FALSE(PlayerProfile::loadEnableNotification());
    EXPECT_FALSE(PlayerProfile::loadPostHighestScoreStatus());
    EXPECT_EQ(PlayerProfile::loadTimeItems(), 3);
    EXPECT_EQ(PlayerProfile::loadDoubleScoreItems(), 0);
    EXPECT_EQ(PlayerProfile::loadSmallChangeColor(), 3);
    EXPECT_EQ(PlayerProfile::loadBigChangeColor(), 3);
    EXPECT_EQ(PlayerProfile::loadLoginSuccessionCount(), 1);
    EXPECT_TRUE(PlayerProfile::loadFirstTimeLoginVelmoraBox());
    int value = -1, got = -1;
    PlayerProfile::loadAchievement(3, value, got);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(got, 0);
    UserDefault* store = UserDefault::getInstance();
    // Each default passed here is the opposite of the expected value, so the check passes only if
    // the reset really wrote the key.
    EXPECT_TRUE(store->getBoolForKey("first_time_play", false));
    EXPECT_TRUE(store->getBoolForKey("first_time_from_help_to_game", false));
    EXPECT_FALSE(store->getBoolForKey("unclockitem2", true));

    // From here on come the entries the reset must leave alone: coins, award version, address,
    // post time and rank.
    EXPECT_EQ(PlayerProfile::loadCoins(), 100);
    EXPECT_EQ(PlayerProfile::loadAwardVersion(), 3);
    EXPECT_EQ(PlayerProfile::loadMacAddress(), "aa");
    EXPECT_EQ(store->getIntegerForKey("post_time", -1), 1234);
    EXPECT_EQ(PlayerProfile::loadmyselfRank(), 8);
}

TEST_F(PlayerProfileTest, AfterTheResetTheLivesRefillToFiveOnTheFirstUpdateAndAskForNoNotification) {
    PlayerProfile::clearAllData();
    // Drops the managers too, so the life manager below is built from the reset values.
    relaunch();
    std::vector<int> requests;
    LifeManager::setFullChargeNotifier([&](int seconds) { requests.push_back(seconds); });
    LifeManager* lives = LifeManager::getInstance();
    EventCounter refills;
    refills.subscribe(*lives, LifeManager::Event_NEW_FREE_LIFE);
    EXPECT_EQ(lives->getLifeCount(), 0);
    // The frame time hardly matters, since the lives come from the stored clock. The reset left
    // that at 0, so about 3.5 million periods of 480 seconds are due, and the cap of five stops
    // the refill after one event.
    lives->update(1 / 60.0f);
    EXPECT_EQ(lives->getLifeCount(), 5);
    EXPECT_EQ(refills.count, 1);
    EXPECT_EQ(PlayerProfile::loadLives(), 5);
    lives->reduceLife(1);
    EXPECT_TRUE(requests.empty());  // the reset switched notifications off
    // The counter and the request list are locals, while the manager lasts until TearDown and the
    // notifier is not cleared by this fixture, so both links are cut before the locals disappear.
    refills.unsubscribe(*lives, LifeManager::Event_NEW_FREE_LIFE);
    LifeManager::setFullChargeNotifier(nullptr);
}

}  // namespace
