// The menu scene: which state it opens in, the launch's way to the main menu, the per-frame order
// and the periodic re-post of the best score.
#include "FrontendFixture.h"

namespace {

using FrontendManagerTest = FrontendFixture;

// The machine changes state in two steps: a state asks for its successor in one update, and the
// next update enters it. So the launch needs one update to queue DailyLoginState, a second to
// enter it and queue SplashMenuState, and a third to enter that.
TEST_F(FrontendManagerTest, LaunchWithNothingDueReachesTheMainMenuOnTheThirdUpdate) {
    provideDialog(MENU_DIALOG_RANK);
    FrontendManager* menu = openMenu(FrontendManager::ENTRY_VERSION_CHECK);
    ASSERT_NE(menu, nullptr);
    FSM* machine = menu->getFSM();
    EXPECT_EQ(machine->GetCurrentState(), "VersionCheckState");

    frames(1);
    EXPECT_EQ(machine->GetCurrentState(), "VersionCheckState");
    EXPECT_EQ(machine->getPending(), "DailyLoginState");
    frames(1);
    EXPECT_EQ(machine->GetCurrentState(), "DailyLoginState");
    EXPECT_EQ(machine->getPending(), "SplashMenuState");
    // The rank dialog must not be asked to open while the main menu is merely pending; its first
    // operation belongs to the entry of SplashMenuState.
    EXPECT_TRUE(operationsOf(MENU_DIALOG_RANK).empty());
    frames(1);
    EXPECT_EQ(machine->GetCurrentState(), "SplashMenuState");
    EXPECT_EQ(operationsOf(MENU_DIALOG_RANK), std::vector<std::string>{"thisRankLayerUp"});
    EXPECT_EQ(PlayerProfile::loadCoins(), 0);  // no reward was paid
}

TEST_F(FrontendManagerTest, EachEntryOpensItsStateAndSkipsTheLaunchChecks) {
    // This overrides the fixture's 101, so a run through the version check would leave traces in
    // the award version and the address requests.
    PlayerProfile::saveLastAwardVersion(0);  // a reward would be due at launch
    const std::pair<FrontendManager::FrontendEntry, const char*> cases[] = {
        {FrontendManager::ENTRY_MY_SCORE, "MyScoreMenuState"},
        {FrontendManager::ENTRY_PURCHASE_LIFE, "PurchaseLifeState"},
        {FrontendManager::ENTRY_SPLASH_MENU, "SplashMenuState"},
    };
    for (const auto& [entry, state] : cases) {
        FrontendManager* menu = openMenu(entry);
        ASSERT_NE(menu, nullptr);
        // Three updates are as many as the full launch takes, so a detour through the checks would
        // have had time to show.
        frames(3);
        EXPECT_EQ(menu->getFSM()->GetCurrentState(), state);
        // The scene of this entry is dropped before the next openMenu, so each round starts
        // without a running scene.
        engine::Director::getInstance()->reset();
    }
    EXPECT_EQ(PlayerProfile::loadAwardVersion(), 0);
    EXPECT_EQ(addressRequests, 0);
}

TEST_F(FrontendManagerTest, AnEntryOutsideTheTableLeavesTheMenuWithoutAState) {
    FrontendManager* menu = openMenu(static_cast<FrontendManager::FrontendEntry>(7));
    frames(2);
    EXPECT_EQ(menu->getFSM()->getCurrent(), nullptr);
}

// The state's registered name is "BuyPropStateState", which BuyPropState::sName holds.
// TransitionTo with the plain "BuyPropState" finds nothing and keeps the current state. A found
// state is entered within the call, so no frame is run here.
TEST_F(FrontendManagerTest, OnlyTheConstantOfThePropShopEntersIt) {
    provideDialog(MENU_DIALOG_BUY_PROP);
    FrontendManager* menu = openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    menu->getFSM()->TransitionTo("BuyPropState");
    EXPECT_EQ(menu->getFSM()->GetCurrentState(), "SplashMenuState");
    menu->getFSM()->TransitionTo(BuyPropState::sName);
    EXPECT_EQ(menu->getFSM()->GetCurrentState(), "BuyPropStateState");
    EXPECT_EQ(operationsOf(MENU_DIALOG_BUY_PROP), std::vector<std::string>{"thislayerUp"});
}

TEST_F(FrontendManagerTest, AFreshInstallIsRewardedAndGoesOnWhenTheRewardDialogIsMissing) {
    // The shipped reward and bonus dialogs are left out, so that neither can be built.
    GameLayouts::setLibraryFactory([]() -> engine::NodeLoaderLibrary* {
        // The two loaders are taken out after testLibrary has registered the defaults; the other
        // way round the registration would bring them back.
        engine::NodeLoaderLibrary* library = testLibrary();
        library->unregisterNodeLoader("VersionClearing");
        library->unregisterNodeLoader("GetRewardLayer");
        return library;
    });
    PlayerProfile::saveLastAwardVersion(0);
    PlayerProfile::saveLoginAwardTime(0);
    // A level other than 1 is needed to see that the first award also resets the level.
    PlayerProfile::saveLevel(7);
    FrontendManager* menu = openMenu(FrontendManager::ENTRY_VERSION_CHECK);
    frames(1);
    EXPECT_EQ(PlayerProfile::loadCoins(), 100);
    EXPECT_EQ(PlayerProfile::loadAwardVersion(), 101);
    EXPECT_EQ(PlayerProfile::loadLevel(), 1);
    EXPECT_EQ(addressRequests, 1);
    EXPECT_EQ(menuLayer()->getGoldNumLabel()->getString(), "100");
    frames(3);
    // The daily gift is due too (day 1), and its missing dialog does not hold the launch either.
    EXPECT_EQ(menu->getFSM()->GetCurrentState(), "SplashMenuState");
    EXPECT_EQ(PlayerProfile::loadLoginSuccessionCount(), 1);
}

// One regeneration period turns three lives into four, and four frames must reach the host exactly
// four times. The banner is checked before the first frame because opening the menu already shows
// it.
TEST_F(FrontendManagerTest, EveryFrameRunsTheHostHandOverAndTheLives) {
    PlayerProfile::saveLives(3);
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    EXPECT_TRUE(bannerShown);
    engine::Clock::advance(LifeManager::kRegenerationPeriod);
    frames(4);
    EXPECT_EQ(hostUpdates, 4);
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), 4);
}

// What the profile holds at opening, and how many posts each further ten seconds must add.
struct PostCase {
    bool confirmed;
    int best;
    int scoresPerCycle;
    int achievementsPerCycle;
};

class ScorePostCycle : public FrontendFixture, public testing::WithParamInterface<PostCase> {};

TEST_P(ScorePostCycle, RepostsEveryTenSecondsOnlyWhileTheBestScoreIsUnconfirmed) {
    const PostCase& c = GetParam();
    // The profile is filled before the menu opens, since the opening itself posts from it.
    PlayerProfile::savePostHighestScoreStatus(c.confirmed);
    PlayerProfile::saveHighestScore(c.best);
    PlayerProfile::saveAchievement(0, 1000, 1);  // one reached achievement to post
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    // The menu's opening always posts, whatever the status.
    const std::size_t scoresAtOpen = c.best > 0 ? 1 : 0;
    ASSERT_EQ(postedScores.size(), scoresAtOpen);
    ASSERT_EQ(postedAchievements.size(), 1u);

    // Half-second steps add up without rounding in binary, so the twentieth lands on exactly ten
    // seconds.
    frames(19, 0.5f);  // 9.5 s
    EXPECT_EQ(postedScores.size(), scoresAtOpen);
    EXPECT_EQ(postedAchievements.size(), 1u);
    frames(1, 0.5f);  // 10 s
    EXPECT_EQ(postedScores.size(), scoresAtOpen + c.scoresPerCycle);
    EXPECT_EQ(postedAchievements.size(), 1u + c.achievementsPerCycle);
    // A second full cycle shows that the timer starts over instead of firing once.
    frames(20, 0.5f);  // 20 s
    EXPECT_EQ(postedScores.size(), scoresAtOpen + 2 * c.scoresPerCycle);
    EXPECT_EQ(postedAchievements.size(), 1u + 2 * c.achievementsPerCycle);
    for (int score : postedScores) EXPECT_EQ(score, c.best);
}

// The last case has a best score of 0: no score is posted, neither at opening nor later, yet the
// achievement still goes out every cycle.
INSTANTIATE_TEST_SUITE_P(Cases, ScorePostCycle,
                         testing::Values(PostCase{false, 1234, 1, 1}, PostCase{true, 1234, 0, 0},
                                         PostCase{false, 0, 0, 1}));

}  // namespace
