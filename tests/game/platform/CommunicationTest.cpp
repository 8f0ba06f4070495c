/*
 * Checks both directions of the bridge between the game and its host. Calls going out are recorded
 * by the fixture's host as a method name, a JNI signature and the argument. Reports coming in
 * through HostCallbacks mostly just raise a flag or store an amount, and the next bridge->update()
 * turns these into events on the game thread, so the tests call update() between a report and its
 * effect. At most one purchase is in flight, and it ends by an answer for its own product, by a
 * failure or by running out of time. The last tests follow data that must outlive the call, such
 * as the posted score and the achievements already sent.
 */
#include <thread>

#include "Platform/HostCallbacks.h"
#include "Platform/PostedAchievements.h"
#include "PlatformFixture.h"
#include "Progress/PlayerProfile.h"

namespace {

using CommunicationTest = PlatformFixture;

TEST_F(CommunicationTest, EveryUpcallReachesTheHostWithItsExactSignature) {
    bridge->getMacAddress();
    bridge->postFreeLifeFullChargeNotification(860);
    bridge->setBannerAdVisible(true);
    bridge->buyCoin("item_02");
    bridge->postMyScore(1296);
    bridge->getRankList();
    bridge->gotoVelmoraBoxPage(4);
    bridge->postMyAchievement("achievement_3");
    // The strings spell out JNI signatures, where (I)V takes an int and returns nothing, so a
    // changed parameter type fails as surely as a changed name. Note that buyCoin reaches the host
    // as buyItem. Comparing whole vectors also checks the order and that there are no extra calls.
    EXPECT_EQ(host.calls, (std::vector<std::string>{
                              "getMacAddress ()V",
                              "postFreeLifeFullChargeNotification (I)V 860",
                              "setBannerAdVisible (Z)V true",
                              "buyItem (Ljava/lang/String;)V item_02",
                              "postMyScore (I)V 1296",
                              "getRankList ()V",
                              "gotoVelmoraBoxPage (I)V 4",
                              "postMyAchievement (Ljava/lang/String;)V achievement_3",
                          }));
}

TEST_F(CommunicationTest, OnePurchaseWaitsAtATimeUntilTheStoreAnswersForIt) {
    BridgeEvents events(bridge);
    bridge->buyCoin("item_02");
    // Both further requests are dropped, not queued: one for the same product and one for another.
    // The host sees only the first.
    bridge->buyCoin("item_02");
    bridge->buyCoin("item_04");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"buyItem (Ljava/lang/String;)V item_02"}));
    // Answers about other products, or of no pack, are no answer for this one.
    HostCallbacks::gotItem("item_04");
    bridge->update();
    HostCallbacks::purchaseFailed("item_99");
    bridge->update();
    EXPECT_EQ(bridge->getPurchaseInFlight(), "item_02");
    EXPECT_EQ(events.coins, (std::vector<int>{380}));  // still credited: the store took the money

    HostCallbacks::purchaseFailed("item_02");
    EXPECT_TRUE(bridge->isPurchaseInFlight());  // handed over on the game thread, next frame
    bridge->update();
    EXPECT_FALSE(bridge->isPurchaseInFlight());
    EXPECT_EQ(events.failures, (std::vector<std::string>{"item_02 failed"}));

    bridge->buyCoin("item_01");
    HostCallbacks::gotItem("item_01");
    bridge->update();
    EXPECT_FALSE(bridge->isPurchaseInFlight());
    EXPECT_EQ(events.coins, (std::vector<int>{380, 30}));
    // Two calls in all: the first item_02 and, once that had ended, item_01. The requests refused
    // in between never come back.
    EXPECT_EQ(host.calls.size(), 2u);
}

TEST_F(CommunicationTest, AnUnansweredPurchaseEndsAfterAMinuteInTheForeground) {
    BridgeEvents events(bridge);
    // The timeout is kept in milliseconds while the clock advances in seconds.
    const double wait = Communication::kPurchaseTimeoutMs / 1000.0;
    bridge->buyCoin("item_03");
    engine::Clock::advance(wait - 0.001);
    bridge->update();
    // Back from a store's sheet: the wait starts again.
    bridge->restartPurchaseWait();
    // Nearly two full waits have now passed since the purchase began. It is still in flight only
    // because restarting set the count back to zero.
    engine::Clock::advance(wait - 0.001);
    bridge->update();
    EXPECT_TRUE(bridge->isPurchaseInFlight());
    // The last millisecond brings the wait to its full length, and reaching the limit is already
    // enough to end it.
    engine::Clock::advance(0.001);
    bridge->update();
    EXPECT_FALSE(bridge->isPurchaseInFlight());
    EXPECT_EQ(events.failures, (std::vector<std::string>{"item_03 timed out"}));
    // Its answer after all still brings the coins, and ends nothing that waits now.
    bridge->buyCoin("item_01");
    HostCallbacks::gotItem("item_03");
    bridge->update();
    // The 180 coins belong to item_03, which had already timed out. A late answer is credited by
    // its own product, while item_01 goes on waiting.
    EXPECT_EQ(events.coins, (std::vector<int>{180}));
    EXPECT_EQ(bridge->getPurchaseInFlight(), "item_01");

    // A clock set back does not hold the shop for as long.
    engine::Clock::advance(-2 * wait);
    // The clock now stands two waits earlier, before the purchase began. Measuring on from there
    // would take three waits to reach the limit, so update() ends the purchase at once.
    bridge->update();
    EXPECT_FALSE(bridge->isPurchaseInFlight());
}

TEST_F(CommunicationTest, APurchaseNoStoreTakesEndsAtOnce) {
    BridgeEvents events(bridge);
    // The host lacks this method, so buyCoin learns straight away that nobody took the request.
    // The failure is reported from within the call, with no update() needed, and a missing host
    // behaves the same way.
    host.missing = {"buyItem"};
    bridge->buyCoin("item_01");
    EXPECT_FALSE(bridge->isPurchaseInFlight());
    EXPECT_EQ(events.failures, (std::vector<std::string>{"item_01 failed"}));
    Communication::setHost(nullptr);
    bridge->buyCoin("item_02");
    EXPECT_EQ(events.failures, (std::vector<std::string>{"item_01 failed", "item_02 failed"}));
}

TEST_F(CommunicationTest, WithoutAHostOrAMethodNothingHappens) {
    host.missing = {"setBannerAdVisible"};
    bridge->setBannerAdVisible(false);
    Communication::setHost(nullptr);
    bridge->postMyScore(5);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(CommunicationTest, APurchaseFromTheHostsThreadIsCreditedOnTheNextFrame) {
    BridgeEvents events(bridge);
    std::thread store([] { HostCallbacks::gotItem("item_03"); });
    // Joining first means the callback has finished. The empty list after it then shows that the
    // coins were put aside, not that they were merely late.
    store.join();
    EXPECT_TRUE(events.coins.empty());
    EXPECT_TRUE(logged("D Wumble: gotItem item_03"));

    bridge->update();
    EXPECT_EQ(events.coins, (std::vector<int>{180}));
    // A second frame must not credit the same purchase again.
    bridge->update();
    EXPECT_EQ(events.coins, (std::vector<int>{180}));

    struct Case {
        const char* key;
        int coins;
    };
    // Product names must match exactly, including case. An unknown one still produces an event,
    // but with 0 coins: for item_05 the last entry changes from 380 to 0.
    for (Case c : {Case{"item_01", 30}, Case{"item_02", 65}, Case{"item_04", 380}, Case{"item_05", 0},
                   Case{"", 0}, Case{"ITEM_01", 0}}) {
        HostCallbacks::gotItem(c.key);
        bridge->update();
        EXPECT_EQ(events.coins.back(), c.coins) << c.key;
    }
}

TEST_F(CommunicationTest, TheHandOverFiresEachRaisedFlagOnceInItsOrder) {
    BridgeEvents events(bridge);
    // The reports come in as login, coins, rank, but are handed over as rank, coins, login. Flags
    // do not count, so two rank reports make one event, and the second purchase leaves 65 coins
    // waiting, not 30 + 65.
    HostCallbacks::finishFirstLogin();
    HostCallbacks::gotItem("item_01");
    HostCallbacks::gotItem("item_02");  // replaces the amount not yet handed over
    HostCallbacks::updateRankInfo();
    HostCallbacks::updateRankInfo();
    bridge->update();
    EXPECT_EQ(events.order, (std::vector<std::string>{"rank", "coins", "login"}));
    EXPECT_EQ(events.coins, (std::vector<int>{65}));
    EXPECT_FALSE(bridge->shouldRefreshRankInfo());
    EXPECT_FALSE(bridge->shouldRefreshCoin());
    EXPECT_FALSE(bridge->shouldRefreshFirstLogin());
    EXPECT_EQ(bridge->getPendingCoins(), 0);
}

TEST_F(CommunicationTest, AHandlerThatMakesTheHostReportAgainGetsANewEventNextFrame) {
    struct Requester {
        bool onRank(const CEventObject*) {
            ++count;
            // Raises the flag again while its event is being handled. The hand-over must lower the
            // flag before it calls the handlers; lowering it afterwards would wipe out this new
            // report.
            HostCallbacks::updateRankInfo();
            return true;
        }
        int count = 0;
    } requester;
    bridge->subscribeEvent(Communication::Event_Refresh_Rank_Info,
                           EventSubscriber(&requester, &Requester::onRank));
    HostCallbacks::updateRankInfo();
    bridge->update();
    EXPECT_EQ(requester.count, 1);
    bridge->update();
    EXPECT_EQ(requester.count, 2);
    // The requester is a local object, so it has to be unsubscribed before the test ends and its
    // address becomes invalid.
    bridge->unsubscribeEvent(Communication::Event_Refresh_Rank_Info,
                             EventSubscriber(&requester, &Requester::onRank));
}

TEST_F(CommunicationTest, AddMoneyCreditsAtOnceAndLeavesAPendingPurchaseAlone) {
    BridgeEvents events(bridge);
    HostCallbacks::gotItem("item_03");
    HostCallbacks::addMoney(50);
    // The 50 coins arrive without an update() and ahead of the 180 reported earlier, which stay
    // pending and are neither replaced nor added to.
    EXPECT_EQ(events.coins, (std::vector<int>{50}));
    EXPECT_TRUE(logged("D Wumble: addMoney 50"));
    bridge->update();
    EXPECT_EQ(events.coins, (std::vector<int>{50, 180}));
}

TEST_F(CommunicationTest, APostedScoreIsStoredAsPostedBeforeTheRankListIsAsked) {
    bool postedWhenAsked = false;
    // The hook runs at the moment the host receives the call and reads the stored status right
    // then, which proves the order and not just the final state.
    host.onCall = [&](const std::string& call) {
        if (call == "getRankList ()V") postedWhenAsked = PlayerProfile::loadPostHighestScoreStatus();
    };
    // Starts from false, so a true seen in the hook can only come from the callback.
    PlayerProfile::savePostHighestScoreStatus(false);
    HostCallbacks::finishPostHighestScore();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"getRankList ()V"}));
    EXPECT_TRUE(postedWhenAsked);
    EXPECT_TRUE(logged("D Wumble: finishPostHighestScore"));
}

TEST_F(CommunicationTest, TheNetworkAddressIsStoredAndLoggedMasked) {
    HostCallbacks::savegetMacAddress("a4:5e:60:c1:22:9f");
    EXPECT_EQ(PlayerProfile::loadMacAddress(), "a4:5e:60:c1:22:9f");
    // The profile keeps the full address, while the log shows only its last two groups.
    EXPECT_TRUE(logged("D Wumble: savemacaddress ---**:**:**:**:22:9f"));
    HostCallbacks::JNIInit();
    EXPECT_TRUE(logged("D Wumble: JNIInit"));
}

TEST_F(CommunicationTest, UsingALifeAsksTheHostForTheFullLivesNotification) {
    LifeManager::getInstance()->reduceLife(1);
    engine::Clock::advance(100);
    LifeManager::getInstance()->reduceLife(1);
    // The first lost life leaves 480 seconds until lives are full. After 100 seconds 380 of them
    // remain, and the second lost life adds another 480, which makes 860.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"postFreeLifeFullChargeNotification (I)V 480",
                                                    "postFreeLifeFullChargeNotification (I)V 860"}));
}

TEST_F(CommunicationTest, EachReachedAchievementIsSentOnceEvenAcrossRestarts) {
    const std::string call = "postMyAchievement (Ljava/lang/String;)V ";
    AchievementManager* achievements = AchievementManager::getInstance();
    achievements->recordAchievement(AchievementType_PlayRounds, 1);
    achievements->recordAchievement(AchievementType_ScoreInARound, 2500);  // levels 1 and 2

    host.missing = {"postMyAchievement"};  // a host that cannot take them yet
    achievements->postAllAchievements();
    // An attempt the host could not take must not be marked as sent, or the achievement would
    // never go out later.
    EXPECT_FALSE(PostedAchievements::wasPosted("achievement_1"));

    host.missing.clear();
    achievements->postAllAchievements();
    // The second pass adds no calls, because the first one marked all three as sent.
    achievements->postAllAchievements();
    EXPECT_EQ(host.calls, (std::vector<std::string>{call + "achievement_1", call + "achievement_5",
                                                    call + "achievement_6"}));

    // After a restart only a newly reached level goes out.
    host.calls.clear();
    // Dropping the singletons stands in for a restart: what was sent has to be remembered outside
    // them. The manager is fetched again because the old pointer no longer refers to the one in
    // use.
    dropSingletons();
    achievements = AchievementManager::getInstance();
    // A score of 3500 also covers the two lower levels, but achievement_5 and achievement_6 were
    // sent before the restart, so only achievement_7 goes out.
    achievements->recordAchievement(AchievementType_ScoreInARound, 3500);
    achievements->postAllAchievements();
    EXPECT_EQ(host.calls, (std::vector<std::string>{call + "achievement_7"}));
}

}  // namespace
