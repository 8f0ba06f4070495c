/*
 * Checks the regeneration of lives: one per 480 seconds up to five, reckoned from a stored clock
 * time. Tests save a life count and a clock start, rebuild the manager, move the simulated clock
 * and call update, then compare lives, countdown text, events and profile. The fixture also
 * records the seconds passed to the full-charge notifier, which using lives triggers when the
 * count falls below five.
 */
#include <vector>

#include "Progress/LifeManager.h"
#include "Progress/PlayerProfile.h"
#include "ProgressFixture.h"

namespace {

class LifeManagerTest : public ProgressFixture {
protected:
    // The base set-up runs first, so the store and the simulated clock are ready. The notifier
    // captures this fixture object, which lives for one test only.
    void SetUp() override {
        ProgressFixture::SetUp();
        LifeManager::setFullChargeNotifier([this](int seconds) { m_requests.push_back(seconds); });
    }
    void TearDown() override {
        // Cleared before the fixture object goes away, or the notifier would keep a dangling
        // pointer to it.
        LifeManager::setFullChargeNotifier(nullptr);
        ProgressFixture::TearDown();
    }
    // A player with `lives` whose clock started `secondsAgo`, as a restart would load them.
    LifeManager* startWith(int lives, int secondsAgo) {
        PlayerProfile::saveLives(lives);
        // A negative secondsAgo puts the clock start in the future.
        PlayerProfile::saveLastFreeLifeTime(now() - secondsAgo);
        LifeManager::destroyInstance();
        LifeManager* manager = LifeManager::getInstance();
        // The counter is a member, so it outlives the manager, which the base TearDown destroys
        // first. Events fired while the manager is being built are not counted.
        m_refills.subscribe(*manager, LifeManager::Event_NEW_FREE_LIFE);
        return manager;
    }

    std::vector<int> m_requests;
    EventCounter m_refills;
};

TEST_F(LifeManagerTest, AFreshInstallIsFullAndShowsEightMinutes) {
    LifeManager* lives = LifeManager::getInstance();
    lives->update(0);
    EXPECT_EQ(lives->getLifeCount(), 5);
    EXPECT_EQ(lives->getNextFreeLifeRestTime(), "08:00");
}

TEST_F(LifeManagerTest, UsingLivesFromFullStartsTheClockAndAsksForTheTimeUntilFull) {
    LifeManager* lives = LifeManager::getInstance();
    EXPECT_TRUE(lives->reduceLife(1));
    EXPECT_EQ(lives->getLastFreeLifeTime(), now());
    advanceClock(100);
    EXPECT_TRUE(lives->reduceLife(1));
    // The first request is one missing life, 480 seconds. The second is two missing lives less the
    // 100 seconds already run: 960 - 100 = 860. Using a second life does not restart the clock.
    EXPECT_EQ(m_requests, (std::vector<int>{480, 860}));
    lives->update(0);
    EXPECT_EQ(lives->getNextFreeLifeRestTime(), "06:20");

    relaunch();
    EXPECT_EQ(PlayerProfile::loadLives(), 3);
    EXPECT_EQ(PlayerProfile::loadLastFreeLifeTime(), now() - 100);
}

TEST_F(LifeManagerTest, AnUpdateCatchesUpWholePeriodsAndKeepsTheRemainder) {
    LifeManager* lives = startWith(3, 1000);
    const int clockBefore = lives->getLastFreeLifeTime();
    lives->update(0);
    EXPECT_EQ(lives->getLifeCount(), 5);
    // 1000 seconds hold two whole periods, so the clock moves by 2 × 480 = 960 and the other 40
    // seconds count towards the next life. Setting it to the current time would lose them.
    EXPECT_EQ(lives->getLastFreeLifeTime(), clockBefore + 960);
    EXPECT_EQ(lives->getSecondsIntoPeriod(), 40);
    // Two lives arriving in one update fire a single event.
    EXPECT_EQ(m_refills.count, 1);
    EXPECT_EQ(PlayerProfile::loadLives(), 5);
    EXPECT_EQ(PlayerProfile::loadLastFreeLifeTime(), clockBefore + 960);
    lives->update(0);
    EXPECT_EQ(m_refills.count, 1);  // full: nothing more
}

TEST_F(LifeManagerTest, RegenerationNeverPassesFive) {
    // Ten periods are due but only four lives fit.
    LifeManager* lives = startWith(1, 10 * 480);
    lives->update(0);
    EXPECT_EQ(lives->getLifeCount(), 5);
    EXPECT_EQ(m_refills.count, 1);
}

TEST_F(LifeManagerTest, OneLifeArrivesPerPeriodWithOneEventEach) {
    LifeManager* lives = startWith(2, 0);
    advanceClock(479);
    lives->update(0);
    EXPECT_EQ(lives->getLifeCount(), 2);
    EXPECT_EQ(lives->getNextFreeLifeRestTime(), "00:01");
    advanceClock(1);
    lives->update(0);
    EXPECT_EQ(lives->getLifeCount(), 3);
    EXPECT_EQ(lives->getNextFreeLifeRestTime(), "08:00");
    EXPECT_EQ(m_refills.count, 1);
}

TEST_F(LifeManagerTest, BoughtLivesAboveFiveNeitherRestartTheClockNorNotify) {
    LifeManager* lives = startWith(5, 0);
    lives->addLife(2);
    EXPECT_EQ(lives->getLifeCount(), 7);
    const int clock = lives->getLastFreeLifeTime();
    advanceClock(50);
    // Going from 7 to 6 stays above five, so no life is waiting to regenerate and there is no full
    // charge to announce.
    EXPECT_TRUE(lives->reduceLife(1));
    EXPECT_EQ(lives->getLifeCount(), 6);
    EXPECT_EQ(lives->getLastFreeLifeTime(), clock);
    EXPECT_TRUE(m_requests.empty());
    EXPECT_EQ(PlayerProfile::loadLives(), 6);
}

TEST_F(LifeManagerTest, TooFewLivesRefuseAndChangeNothing) {
    // With no time elapsed and no update call, the count is still 0 when the life is asked for.
    LifeManager* lives = startWith(0, 0);
    EXPECT_FALSE(lives->reduceLife(1));
    EXPECT_EQ(lives->getLifeCount(), 0);
    EXPECT_TRUE(m_requests.empty());
}

TEST_F(LifeManagerTest, AClockSetBackGainsNothingAndShowsMoreThanEightMinutes) {
    // The stored start lies 100 seconds ahead, so the wait is 480 + 100 = 580 seconds, shown as
    // 09:40.
    LifeManager* lives = startWith(2, -100);
    lives->update(0);
    EXPECT_EQ(lives->getLifeCount(), 2);
    EXPECT_EQ(m_refills.count, 0);
    EXPECT_EQ(lives->getNextFreeLifeRestTime(), "09:40");
}

TEST_F(LifeManagerTest, NotificationsSwitchedOffReachNoHost) {
    PlayerProfile::saveEnableNotification(false);
    LifeManager* lives = LifeManager::getInstance();
    // With notifications on, this would have requested 480 seconds.
    lives->reduceLife(1);
    lives->updateFullFreeLifeNotification(30);
    EXPECT_TRUE(m_requests.empty());
    PlayerProfile::saveEnableNotification(true);
    // The same manager instance obeys the new setting, so the switch is read at each request and
    // not just when the manager is built.
    lives->updateFullFreeLifeNotification(30);
    EXPECT_EQ(m_requests, (std::vector<int>{30}));
}

}  // namespace
