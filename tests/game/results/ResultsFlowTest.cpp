// After a round: score → (level up) → (achievement) → main menu, as the confirm buttons decide.
#include <algorithm>

#include "ResultsFixture.h"

namespace {

using ResultsFlowTest = ResultsFixture;

TEST_F(ResultsFlowTest, WithNothingEarnedTheScoreDialogLeadsToTheMainMenu) {
    round.score = 1500;  // no experience, no achievement
    MyScoreDialog* dialog = bookRound();
    ASSERT_TRUE(dialog->isBooked());
    int buttons = buttonSounds();
    ASSERT_TRUE(press(dialog, "BtnComforn"));
    EXPECT_EQ(dialog->getFollowOnCode(), MyScoreDialog::kToMainMenu);
    EXPECT_EQ(buttonSounds(), buttons + 1);
    frames(10);
    EXPECT_EQ(state(), MyScoreMenuState::sName);  // not before "GameoverDown" has ended
    EXPECT_TRUE(waitForState(SplashMenuState::sName));
}

TEST_F(ResultsFlowTest, ALevelUpComesFirstAndPaysThreeTimesADraw) {
    startAt(1, 299);
    PlayerProfile::saveCoins(0);
    round.score = 2000;                                  // 20 experience: over the 300 of level 1
    rowOf(AchievementType_PlayRounds, 1).condition = 1;  // waiting, but the level-up goes first
    MyScoreDialog* dialog = bookRound();
    ASSERT_TRUE(dialog->getIsLevelUp());
    int coinsBefore = PlayerProfile::loadCoins();
    int draw = drawAfterSeed(5);
    srand48(5);
    ASSERT_TRUE(press(dialog, "BtnComforn"));
    ASSERT_TRUE(waitForState(LevelUpState::sName));
    LevelUpDialog* levelUp = levelUpDialog();
    EXPECT_EQ(levelUp->getPaidCoins(), 3 * draw);
    EXPECT_EQ(PlayerProfile::loadCoins(), coinsBefore + 3 * draw);
    EXPECT_EQ(levelUp->getCoinNumLabel()->getString(), std::to_string(3 * draw));
    EXPECT_EQ(levelUp->getPercentLabel()->getString(), "1");  // the new level's bonus
    EXPECT_EQ(levelUp->getLevelLabel()->getString(), "2");
    EXPECT_EQ(menuLayer()->getUserLevelLabel()->getString(), "2");
    EXPECT_EQ(soundsOf(SOUND_LEVEL_UP), 1);

    ASSERT_TRUE(press(levelUp, "BtnComfirm"));
    EXPECT_TRUE(waitForState(AchievementState::sName));
    ASSERT_TRUE(press(achievementDialog(), "onBtnComfirm"));
    EXPECT_TRUE(waitForState(SplashMenuState::sName));
}

TEST_F(ResultsFlowTest, LevelUpCoinsAreAlwaysThreeTimesAOneToFourDraw) {
    startAt(3, 0);
    PlayerProfile::saveCoins(0);
    writeAchievementTable();
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    std::vector<int> paid;
    for (long seed = 1; seed <= 24; ++seed) {
        int before = PlayerProfile::loadCoins();
        srand48(seed);
        levelUpDialog()->playAction();
        paid.push_back(PlayerProfile::loadCoins() - before);
        EXPECT_EQ(levelUpDialog()->getCoinNumLabel()->getString(), std::to_string(paid.back()));
    }
    for (int coins : paid) EXPECT_TRUE(coins == 3 || coins == 6 || coins == 9 || coins == 12) << coins;
    EXPECT_NE(std::count(paid.begin(), paid.end(), 3), 0);
    EXPECT_NE(std::count(paid.begin(), paid.end(), 12), 0);
}

TEST_F(ResultsFlowTest, AtTheTopLevelTheLevelUpDialogPaysNothing) {
    startAt(90, 0);
    PlayerProfile::saveCoins(40);
    writeAchievementTable();
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    levelUpDialog()->playAction();
    EXPECT_EQ(PlayerProfile::loadCoins(), 40);
    EXPECT_EQ(levelUpDialog()->getCoinNumLabel()->getString(), "0");
}

TEST_F(ResultsFlowTest, OfTwoWaitingLevelsOneIsShownAndTheConfirmEndsOnTheMainMenu) {
    rowOf(AchievementType_ScoreInARound, 1) = {1000, 2, 25, "img_achv_score_1", "Score 1000", "Coins"};
    rowOf(AchievementType_ScoreInARound, 2) = {1500, 2, 40, "img_achv_score_2", "Score 1500", "Coins"};
    PlayerProfile::saveCoins(0);
    round.score = 1999;  // passes both, and is worth no experience
    MyScoreDialog* dialog = bookRound();
    ASSERT_FALSE(dialog->getIsLevelUp());
    ASSERT_TRUE(press(dialog, "BtnComforn"));
    ASSERT_TRUE(waitForState(AchievementState::sName));
    AchievementDialog* achievement = achievementDialog();
    EXPECT_EQ(achievement->getDescriptionLabel()->getString(), "Score 1000");
    EXPECT_EQ(achievement->getAwardNumLabel()->getString(), "25");
    EXPECT_EQ(achievement->getAwardTypeLabel()->getString(), "Coins");
    EXPECT_EQ(PlayerProfile::loadCoins() - dialog->getBonusCoins(), 25);
    ASSERT_TRUE(press(achievement, "onBtnComfirm"));
    EXPECT_TRUE(waitForState(SplashMenuState::sName));
    EXPECT_TRUE(AchievementManager::getInstance()->hasNewAchievement());  // the second waits
}

TEST_F(ResultsFlowTest, AnExperiencePrizeThatRaisesTheLevelLeadsBackToTheLevelUpDialog) {
    startAt(1, 0);
    rowOf(AchievementType_PlayRounds, 1) = {1, 1, 500, "img_achv_rounds_1", "First round", "EXP"};
    rowOf(AchievementType_ScoreInARound, 1) = {100, 2, 10, "img_achv_score_1", "Score 100", "Coins"};
    round.score = 150;
    MyScoreDialog* dialog = bookRound();
    ASSERT_FALSE(dialog->getIsLevelUp());
    ASSERT_TRUE(press(dialog, "BtnComforn"));
    ASSERT_TRUE(waitForState(AchievementState::sName));
    AchievementDialog* achievement = achievementDialog();
    EXPECT_EQ(achievement->getDescriptionLabel()->getString(), "First round");  // lowest kind first
    EXPECT_TRUE(achievement->getPendingLevelUp());
    EXPECT_EQ(LevelManager::getInstance()->getLevel(), 2);
    ASSERT_TRUE(press(achievement, "onBtnComfirm"));
    EXPECT_FALSE(achievement->getPendingLevelUp());
    ASSERT_TRUE(waitForState(LevelUpState::sName));
    ASSERT_TRUE(press(levelUpDialog(), "BtnComfirm"));
    ASSERT_TRUE(waitForState(AchievementState::sName));  // the second waiting level
    EXPECT_EQ(achievement->getDescriptionLabel()->getString(), "Score 100");
    ASSERT_TRUE(press(achievement, "onBtnComfirm"));
    EXPECT_TRUE(waitForState(SplashMenuState::sName));
    EXPECT_FALSE(AchievementManager::getInstance()->hasNewAchievement());
}

TEST_F(ResultsFlowTest, ConfirmingDuringTheCountUpMovesOnWhenTheDialogIsDown) {
    round.score = 6000;
    MyScoreDialog* dialog = bookRound();
    frames(18);  // 0.3 s into the count-up
    ASSERT_TRUE(dialog->isCountingUp());
    ASSERT_TRUE(press(dialog, "BtnComforn"));
    frames(10);
    EXPECT_EQ(state(), MyScoreMenuState::sName);
    EXPECT_TRUE(waitForState(SplashMenuState::sName, 30));
    frames(60);  // the count-up runs to its end on its own
    EXPECT_EQ(dialog->getScoreLabel()->getString(), "6000");
    EXPECT_FALSE(dialog->isCountingUp());
}

// The opening's end books the round; a confirm that cut the opening short would have lost it.
TEST_F(ResultsFlowTest, AConfirmWhileTheDialogComesInBooksTheRoundFirst) {
    startAt(1, 299);
    round.score = 2000;
    writeAchievementTable();
    menu = openMenu(FrontendManager::ENTRY_MY_SCORE);
    MyScoreDialog* dialog = scoreDialog();
    frames(5);
    ASSERT_FALSE(dialog->isBooked());
    ASSERT_TRUE(press(dialog, "BtnComforn"));
    EXPECT_TRUE(dialog->isBooked());
    EXPECT_EQ(PlayerProfile::loadHighestScore(), 2000);
    EXPECT_EQ(dialog->getFollowOnCode(), MyScoreDialog::kToLevelUp);
    EXPECT_TRUE(waitForState(LevelUpState::sName));
}

// A player tapping through the results as fast as the dialogs come, on each one's main button
// wherever it stands, confirms each dialog that has come in; the taps that land while the next dialog
// slides in, on its own button as it passes, must not press it: the play button would run into a
// round and take a life.
struct QuickTapCase {
    const char* name;
    int exp;  // the experience the player starts at (299 of 300: the round levels up)
    // The taps go on while a confirmed dialog slides out, too: they must not confirm it again, which
    // would start its closing over and hold it on screen.
    bool tapWhileLeaving;
    std::vector<std::string> states;
};

class QuickTaps : public ResultsFixture, public testing::WithParamInterface<QuickTapCase> {
protected:
    struct OnScreen {
        const char* state;
        MenuDialogSlot slot;
        const char* mainButton;
    };

    // The dialog of the menu's current state, as the main menu layer holds it, and its main button.
    Dialog* dialogOnScreen(const char** mainButton) const {
        static const OnScreen kDialogs[] = {
            {MyScoreMenuState::sName, MENU_DIALOG_MY_SCORE, "BtnComforn"},
            {LevelUpState::sName, MENU_DIALOG_LEVEL_UP, "BtnComfirm"},
            {AchievementState::sName, MENU_DIALOG_ACHIEVEMENT, "onBtnComfirm"},
            {SplashMenuState::sName, MENU_DIALOG_RANK, "BtnPalyGame"},
            {BuyPropState::sName, MENU_DIALOG_BUY_PROP, "btnPalyClicked"}};
        for (const OnScreen& entry : kDialogs) {
            if (state() != entry.state) continue;
            *mainButton = entry.mainButton;
            return dynamic_cast<Dialog*>(menuLayer()->getDialogNode(entry.slot));
        }
        return nullptr;
    }
};

TEST_P(QuickTaps, ThroughTheResultsDoNotStartARoundOrCostALife) {
    const QuickTapCase& c = GetParam();
    startAt(1, c.exp);
    PlayerProfile::saveLives(5);
    rowOf(AchievementType_PlayRounds, 1) = {1, 2, 10, "img_achv_rounds_1", "First round", "Coins"};
    round.score = 2000;
    MyScoreDialog* score = bookRound();
    ASSERT_TRUE(score && score->isBooked());
    engine::Director* director = engine::Director::getInstance();
    auto leftTheMenu = [&] { return director->getNextScene() || director->getRunningScene() != menu; };
    std::vector<std::string> visited{state()};
    // Until the main menu has come to rest (or a round began): a tap on the main button of each
    // result dialog that rests, and one on every frame while a dialog slides.
    for (int frame = 0; frame < 600 && !leftTheMenu(); ++frame) {
        const char* mainButton = nullptr;
        Dialog* dialog = dialogOnScreen(&mainButton);
        engine::ControlButton* button = dialog ? findButton(dialog->dialogNode(), mainButton) : nullptr;
        if (!button) break;
        Dialog::Presence presence = dialog->getPresence();
        if (presence == Dialog::Presence::Shown && state() == SplashMenuState::sName) break;
        if (presence != Dialog::Presence::Closing || c.tapWhileLeaving) tap(centreOf(button));
        frames(1);
        if (!leftTheMenu() && state() != visited.back()) visited.push_back(state());
    }
    for (int frame = 0; frame < 90 && !leftTheMenu(); ++frame) frames(1);  // a heart flying to a round lands
    EXPECT_FALSE(leftTheMenu()) << "a round was started";
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), 5);
    EXPECT_EQ(visited, c.states);
}

INSTANTIATE_TEST_SUITE_P(
    Results, QuickTaps,
    testing::Values(QuickTapCase{"ToAnAchievement",
                                 0,
                                 false,
                                 {MyScoreMenuState::sName, AchievementState::sName, SplashMenuState::sName}},
                    QuickTapCase{"ToALevelUpAndAnAchievement",
                                 299,
                                 false,
                                 {MyScoreMenuState::sName, LevelUpState::sName, AchievementState::sName,
                                  SplashMenuState::sName}},
                    QuickTapCase{"TappingOnWhileEachLeaves",
                                 299,
                                 true,
                                 {MyScoreMenuState::sName, LevelUpState::sName, AchievementState::sName,
                                  SplashMenuState::sName}}),
    [](const testing::TestParamInfo<QuickTapCase>& info) { return std::string(info.param.name); });

}  // namespace
