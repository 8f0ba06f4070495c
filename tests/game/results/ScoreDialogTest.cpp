// The score dialog's booking of a round: the score with the level bonus, the best score, experience,
// bonus coins, the achievement counters and the count-up.
#include <climits>
#include <cmath>

#include "ResultsFixture.h"

namespace {

using ScoreDialogTest = ResultsFixture;

// A round played at a level, with the expected final score and the label texts for the bonus
// percentage and the experience.
struct BonusCase {
    int level;
    int score;
    int finalScore;
    const char* percent;
    const char* exp;
};

class LevelBonus : public ResultsFixture, public testing::WithParamInterface<BonusCase> {};

// Checks one booking from end to end: the final score, the labels, the stored best, which includes
// the bonus, and the number the count-up stops at.
TEST_P(LevelBonus, TheFinalScoreCarriesTheLevelBonusAndCountsUpToIt) {
    const BonusCase& c = GetParam();
    startAt(c.level, 0);
    round.score = c.score;
    MyScoreDialog* dialog = bookRound();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isBooked());
    EXPECT_EQ(dialog->getFinalScore(), c.finalScore);
    EXPECT_EQ(dialog->getPercentLabel()->getString(), c.percent);
    EXPECT_EQ(dialog->getStarNumLabel()->getString(), c.exp);
    EXPECT_EQ(PlayerProfile::loadHighestScore(), c.finalScore);
    // The count-up takes one second, 60 frames; ten more leave room for its start and end.
    frames(70);
    EXPECT_EQ(dialog->getScoreLabel()->getString(), std::to_string(c.finalScore));
    EXPECT_FALSE(dialog->isCountingUp());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelBonus,
                         testing::Values(BonusCase{1, 1234, 1234, "0", "0"},  // no bonus at level 1
                                         BonusCase{6, 1234, 1296, "5", "0"},  // ceil(1295.7)
                                         BonusCase{1, 25000, 25000, "0", "120"},
                                         BonusCase{11, 100000, 110000, "10", "280"}));

TEST_F(ScoreDialogTest, TheBonusIsTheCeilingOfTheSinglePrecisionProduct) {
    EXPECT_EQ(MyScoreDialog::applyLevelBonus(1234, 0.05f), 1296);
    // With no bonus the score must come back unchanged, not rounded up by one.
    EXPECT_EQ(MyScoreDialog::applyLevelBonus(100, 0.0f), 100);
    // 0.07f is a little above 0.07: 300 × 1.07 in single precision rounds to just over 321.
    EXPECT_EQ(MyScoreDialog::applyLevelBonus(300, 0.07f),
              static_cast<int>(std::ceil(static_cast<double>(300.0f * (1.0f + 0.07f)))));
    // The product is about 3.78 billion, beyond the largest int of 2147483647, so the result is
    // capped there.
    EXPECT_EQ(MyScoreDialog::applyLevelBonus(2000000000, 0.89f), INT_MAX);
}

// The first frame after the booking only starts the clock and still shows 0. That is why 1 + 30
// frames put it at 30 of 60, half of 6000.
TEST_F(ScoreDialogTest, TheCountUpIsLinearOverOneSecondAndStartsAtZero) {
    round.score = 6000;
    MyScoreDialog* dialog = bookRound();
    ASSERT_TRUE(dialog->isBooked());
    EXPECT_TRUE(dialog->isCountingUp());
    frames(1);
    EXPECT_EQ(dialog->getScoreLabel()->getString(), "0");
    frames(30);  // the clock stands at 30 frames: half the final score
    // One point either way is allowed for rounding the running value to a whole number.
    EXPECT_NEAR(std::stoi(dialog->getScoreLabel()->getString()), 3000, 1);
    frames(40);
    EXPECT_EQ(dialog->getScoreLabel()->getString(), "6000");
    EXPECT_FALSE(dialog->isCountingUp());
}

// Looks at the label on each of 70 frames, past the end of the one-second count-up, so a wrong
// number shown for a single frame would be caught.
TEST_F(ScoreDialogTest, AScoreOfZeroShowsZeroThroughoutAndStillCountsTheRound) {
    round.score = 0;
    MyScoreDialog* dialog = bookRound();
    ASSERT_TRUE(dialog->isBooked());
    for (int i = 0; i < 70; ++i) {
        frames(1);
        ASSERT_EQ(dialog->getScoreLabel()->getString(), "0") << "frame " << i;
    }
    EXPECT_EQ(dialog->getStarNumLabel()->getString(), "0");
    EXPECT_EQ(AchievementManager::getInstance()->getAchievement(AchievementType_PlayRounds).value, 1);
    EXPECT_EQ(PlayerProfile::loadHighestScore(), 0);  // 0 is no new best over the default 0
}

TEST_F(ScoreDialogTest, ANewBestIsStoredAndMarkedNotPosted) {
    PlayerProfile::saveHighestScore(1000);
    // The flag starts as true, so the false expected below can only come from the booking.
    PlayerProfile::savePostHighestScoreStatus(true);
    round.score = 1001;
    MyScoreDialog* dialog = bookRound();
    EXPECT_EQ(PlayerProfile::loadHighestScore(), 1001);
    EXPECT_FALSE(PlayerProfile::loadPostHighestScoreStatus());
    EXPECT_TRUE(dialog->getNewRecordSprite()->isVisible());
}

// The comparison uses the score with the bonus: 1234 at level 6 becomes 1296, equal to the stored
// best. The posted flag therefore stays true and the new-record sprite stays hidden.
TEST_F(ScoreDialogTest, AScoreEqualToTheBestIsNoNewBest) {
    startAt(6, 0);
    PlayerProfile::saveHighestScore(1296);
    PlayerProfile::savePostHighestScoreStatus(true);
    round.score = 1234;  // 1296 with the bonus
    MyScoreDialog* dialog = bookRound();
    ASSERT_TRUE(dialog->isBooked());
    EXPECT_EQ(PlayerProfile::loadHighestScore(), 1296);
    EXPECT_TRUE(PlayerProfile::loadPostHighestScoreStatus());
    EXPECT_FALSE(dialog->getNewRecordSprite()->isVisible());
}

// Level 1 needs 300 experience, so 120 must bring the bar to 40 percent.
TEST_F(ScoreDialogTest, TheRoundsExperienceIsBookedAndTheBarAnimated) {
    startAt(1, 0);
    round.score = 25000;  // 120 experience
    bookRound();
    EXPECT_EQ(LevelManager::getInstance()->getExp(), 120);
    EXPECT_EQ(PlayerProfile::loadExp(), 120);
    engine::ProgressTimer* bar = menuLayer()->getExpBar();
    ASSERT_NE(bar, nullptr);
    // Checked right after the booking, while the bar is still moving; the 80 frames that follow
    // let it arrive.
    EXPECT_GT(bar->numberOfRunningActions(), 0u);
    frames(80);
    EXPECT_NEAR(bar->getPercentage(), 40, 0.5);
}

// Level 90 is the top. The score would earn experience lower down, but here neither coins nor
// experience are paid and the bar gets no action; the score bonus of 89 percent still applies.
TEST_F(ScoreDialogTest, AtTheTopLevelThereAreNoCoinsNoExperienceAndTheBarStays) {
    startAt(90, 0);
    PlayerProfile::saveCoins(50);
    round.score = 50000;
    MyScoreDialog* dialog = bookRound();
    ASSERT_TRUE(dialog->isBooked());
    EXPECT_EQ(dialog->getCoinNumLabel()->getString(), "0");
    EXPECT_EQ(PlayerProfile::loadCoins(), 50);
    EXPECT_EQ(dialog->getStarNumLabel()->getString(), "0");
    EXPECT_FALSE(dialog->getIsLevelUp());
    EXPECT_EQ(LevelManager::getInstance()->getLevel(), 90);
    EXPECT_EQ(menuLayer()->getExpBar()->numberOfRunningActions(), 0u);
    EXPECT_EQ(dialog->getPercentLabel()->getString(), "89");
}

// The bonus coins belong to a round: a menu built without one pays none.
TEST_F(ScoreDialogTest, AMenuBuiltWithoutARoundPaysNoBonusCoins) {
    PlayerProfile::saveCoins(50);
    writeAchievementTable();
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    // Long enough for a booking to have happened: a menu opened on the results has booked its
    // round within 50 frames, as the last test here shows.
    frames(60);
    ASSERT_NE(scoreDialog(), nullptr);
    EXPECT_EQ(PlayerProfile::loadCoins(), 50);
    EXPECT_EQ(scoreDialog()->getCoinNumLabel()->getString(), "0");
    EXPECT_FALSE(scoreDialog()->isBooked());
}

// Opens the menu by hand instead of through bookRound(), because the random seed has to be set
// between the opening of the menu and the booking.
TEST_F(ScoreDialogTest, ARoundsBookingPaysOneBonusDrawOnce) {
    PlayerProfile::saveCoins(50);
    round.score = 5000;
    writeAchievementTable();
    menu = openMenu(FrontendManager::ENTRY_MY_SCORE);
    MyScoreDialog* dialog = scoreDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(PlayerProfile::loadCoins(), 50);  // not before the booking
    int expected = drawAfterSeed(77);
    // drawAfterSeed() has used up the first number of the sequence, so the same seed is set again
    // for the booking to draw that number. Another draw in between would shift the result.
    srand48(77);
    for (int i = 0; i < 120 && !dialog->isBooked(); ++i) frames(1);
    ASSERT_TRUE(dialog->isBooked());
    EXPECT_EQ(dialog->getBonusCoins(), expected);
    EXPECT_EQ(PlayerProfile::loadCoins(), 50 + expected);
    EXPECT_EQ(dialog->getCoinNumLabel()->getString(), std::to_string(expected));
    EXPECT_EQ(menuLayer()->getGoldNumLabel()->getString(), std::to_string(50 + expected));
    dialog->playAction();  // a second booking of the same round pays nothing more
    EXPECT_EQ(PlayerProfile::loadCoins(), 50 + expected);
}

// The figures and counters all differ, so two of them swapped on the way to their achievement
// kinds would show.
TEST_F(ScoreDialogTest, EachCounterGoesToItsOwnAchievementKind) {
    startAt(6, 0);
    // In order: the score, the best single tap, the fire rings, the diamonds removed and the bombs
    // used, as the checks below read them back.
    round = {1234, 900, 2, 340, 3};
    PlayerProfile::saveUseTimePropCount(7);
    PlayerProfile::saveUseScorePropCount(6);
    PlayerProfile::saveUseSmallColorPropCount(8);
    PlayerProfile::saveUseBigColorPropCount(9);
    PlayerProfile::SaveHadcoin(10);
    // This 11 must not turn up in any achievement; the last check expects 0 for its kind.
    PlayerProfile::SavePlaygameCount(11);
    ASSERT_TRUE(bookRound()->isBooked());
    AchievementManager* achievements = AchievementManager::getInstance();
    auto value = [&](AchievementType type) { return achievements->getAchievement(type).value; };
    EXPECT_EQ(value(AchievementType_PlayRounds), 1);
    EXPECT_EQ(value(AchievementType_ScoreInARound), 1296);  // with the bonus
    EXPECT_EQ(value(AchievementType_ScoreByOneTap), 900);
    EXPECT_EQ(value(AchievementType_TriggerFireRingTimes), 2);
    EXPECT_EQ(value(AchievementType_EliminateDiamondTotalCount), 340);
    EXPECT_EQ(value(AchievementType_UseBombCount), 3);
    EXPECT_EQ(value(AchievementType_UseScoreItemCount), 6);
    EXPECT_EQ(value(AchievementType_UsetimeItemCount), 7);
    EXPECT_EQ(value(AchievementType_UsesmallchangeItemCount), 8);
    EXPECT_EQ(value(AchievementType_UseBigchangeItemCount), 9);
    EXPECT_EQ(value(AchievementType_UsehascoinCount), 10);
    EXPECT_EQ(value(AchievementType_hadPlaycount), 0);  // a kind without levels books nothing
}

// Brackets the moment of booking: after 10 frames the dialog is still coming in and the best score
// is untouched, after 50 the round is booked.
TEST_F(ScoreDialogTest, NothingIsBookedBeforeTheOpeningHasEnded) {
    round.score = 5000;
    writeAchievementTable();
    menu = openMenu(FrontendManager::ENTRY_MY_SCORE);
    MyScoreDialog* dialog = scoreDialog();
    EXPECT_EQ(dialog->getFollowOnCode(), MyScoreDialog::kOpening);
    frames(10);
    EXPECT_FALSE(dialog->isBooked());
    EXPECT_EQ(PlayerProfile::loadHighestScore(), 0);
    frames(40);
    EXPECT_TRUE(dialog->isBooked());
    EXPECT_EQ(PlayerProfile::loadHighestScore(), 5000);
}

}  // namespace
