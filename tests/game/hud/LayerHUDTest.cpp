// The in-round display: the round's phases through its timelines, the total and the combo counter,
// the countdown bars and the alarm, the effects, the pause menu, the quit dialog and restarts.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "Dialogs/QuitDialog.h"
#include "Frontend/FrontendManager.h"
#include "HudFixture.h"
#include "Progress/PlayerProfile.h"
#include "Shell/AnimResManager.h"
#include "Shell/VelLanguageMan.h"
#include "engine/scene/LabelTTF.h"

namespace {

using Op = engine::RecordingSoundEngine::Op;

// Each test starts with a round just begun under its display, so the first step is usually
// playUntil, which advances frame by frame to the wanted phase and fails if it is not reached. The
// round can then be driven from two sides: through m_logic, as play does, or straight through
// m_hud, when only the display's own answer matters.
class LayerHUDTest : public HudFixture {
protected:
    // The base set-up must come first: it puts in place the search paths through which the
    // display's layout is found when the round is built.
    void SetUp() override {
        HudFixture::SetUp();
        startRoundWithDisplay();
    }
    // Counts every child with the dialog's tag instead of asking getChildByTag, which returns a
    // single node and so could not tell one dialog from two stacked ones.
    int quitDialogs() const {
        int count = 0;
        for (engine::Node* child : m_hud->getChildren())
            if (child->getTag() == LayerHUD::kQuitDialogTag) ++count;
        return count;
    }
    // Null when no child carries the tag, and also when the child that does is not a QuitDialog,
    // so tests assert on it before they click.
    QuitDialog* quitDialog() const {
        return dynamic_cast<QuitDialog*>(m_hud->getChildByTag(LayerHUD::kQuitDialogTag));
    }
    bool boardTakesTouches() const { return m_board->isTouchEnabled(); }
};

// The phases are visited in the order the round takes them, since playUntil only moves forward.
// Touches must stay off through "ready" and "go" and come on with play.
TEST_F(LayerHUDTest, TheTimelinesLeadTheRoundFromThePourToPlay) {
    playUntil(GAME_STATE_READY);
    EXPECT_EQ(m_hud->getLastTimeline(), LayerHUD::TIMELINE_READY);
    EXPECT_FALSE(boardTakesTouches());
    playUntil(GAME_STATE_GO);
    EXPECT_EQ(m_hud->getLastTimeline(), LayerHUD::TIMELINE_GO);
    EXPECT_FALSE(boardTakesTouches());
    playUntil(GAME_STATE_PLAY);
    EXPECT_TRUE(boardTakesTouches());
    EXPECT_EQ(m_hud->getScoreLabel()->getString(), "0");
    // The label shows whole seconds with the fraction cut off, not rounded: a countdown of 59.9 is
    // expected to read "59".
    EXPECT_EQ(m_hud->getCountDownLabel()->getString(),
              std::to_string(static_cast<int>(m_logic->getCountDown())));
    EXPECT_FALSE(m_hud->getComboLabel()->isVisible());
}

// The phases begin with the board's pour, so a board gone before "go" ends is a mistake of the program,
// not of its data: the round stops there, saying so, in every build type.
TEST_F(LayerHUDTest, GoEndingWithNoBoardStopsTheProgramSayingTheRoundLostItsBoard) {
    // In this style the death test's child process starts the test program anew and runs this test
    // again up to the EXPECT_DEATH, so the steps before it must give the same result when
    // repeated.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    playUntil(GAME_STATE_GO);
    LayerManager::getInstance()->removeLayer(LAYER_DIAMOND);
    // The layer has just been removed, so the fixture's pointer to it is cleared as well.
    m_board = nullptr;
    // The frames run in the child process only. 600 of them are ten seconds at 60 a second, ample
    // for "go" to end. The pattern excludes line breaks so that file, line number and message must
    // all stand in one line of the output.
    EXPECT_DEATH(frames(600),
                 "assertion failed: [^\n]*LayerHUD\\.cpp:[0-9]+: [^\n]*the round lost its board");
}

// Within a band the time is proportional to the score, and each higher band rolls faster: 500 and
// 1000 go at 1000 points a second, 4000 and 5000 at 5000, 25000 and 30000 at 20000, 60000 and
// 100000 at 50000, 250000 at 100000. The time therefore drops on entering a new band: 4000 takes
// 0.8 s where 1000 takes 1.0 s.
TEST_F(LayerHUDTest, RollUpTimesGrowByBands) {
    const std::pair<int, float> cases[] = {{500, 0.5f},    {1000, 1.0f},  {4000, 0.8f},  {5000, 1.0f},
                                           {25000, 1.25f}, {30000, 1.5f}, {60000, 1.2f}, {100000, 2.0f},
                                           {250000, 2.5f}, {0, 0.0f}};
    for (auto [score, seconds] : cases) EXPECT_FLOAT_EQ(LayerHUD::getDurationTime(score), seconds) << score;
}

// The first number takes 0.5 s, the queued 4000 another 0.8 s, so the whole chain needs 1.3 s. The
// three steps add up to 1.4 s and look at it in the first roll, just inside the second, and after
// both.
TEST_F(LayerHUDTest, TheCounterRollsUpAndQueuesAChainScoreThatArrivesMeanwhile) {
    playUntil(GAME_STATE_PLAY);
    m_hud->playComboStateScore(500);
    EXPECT_TRUE(m_hud->getComboLabel()->isVisible());
    EXPECT_FLOAT_EQ(m_hud->getRollDuration(), 0.5f);
    // Halfway through the 0.5 s roll the number should be near 250. The wide bounds ask only that
    // it is on its way, neither at its start nor at its end.
    step(0.25f);
    EXPECT_GT(comboShown(), 100);
    EXPECT_LT(comboShown(), 400);
    m_hud->playComboStateScore(4000);
    EXPECT_EQ(m_hud->getComboQueue().size(), 1u);
    // Now 0.55 s in: the first roll ended at 0.5 s and the queued one has run for about 0.05 s, so
    // the number is already at 500 or above.
    step(0.3f);
    // The queued score rolls on from the full first number.
    EXPECT_EQ(m_hud->getRollState(), LayerHUD::ROLL_RUNNING);
    EXPECT_FLOAT_EQ(m_hud->getRollDuration(), 0.8f);
    EXPECT_GE(comboShown(), 500);
    step(0.85f);
    EXPECT_EQ(comboShown(), 4500);
    EXPECT_EQ(m_hud->getRollState(), LayerHUD::ROLL_FINISHED);
    // Nothing has asked for the chain to be added yet, so a finished roll alone leaves the total
    // untouched.
    EXPECT_EQ(m_hud->getScore(), 0);
}

// Follows one request from start to landing. It is only noted while the 500 still rolls, takes
// effect when the roll ends at 0.5 s, and is cleared as "numfly" starts.
TEST_F(LayerHUDTest, AFinishedChainFliesIntoTheTotalAndLaterScoresGoStraightThere) {
    playUntil(GAME_STATE_PLAY);
    m_hud->setLabelScore(360);
    m_hud->playComboStateScore(500);
    m_hud->playUpAndAddIntoTotalScore();
    // Requested while rolling: this one goes straight to the total.
    m_hud->playComboStateScore(1000);
    // 360 + 1000: the late score is in the total at once, while the 500 in the counter is not yet
    // counted.
    EXPECT_EQ(m_hud->getScore(), 1360);
    // At 0.3 s the 0.5 s roll is unfinished, so the flight must not have begun; the next step, to
    // 0.6 s, passes its end.
    step(0.3f);
    EXPECT_NE(m_hud->getLastTimeline(), LayerHUD::TIMELINE_NUMFLY);
    step(0.3f);
    EXPECT_EQ(m_hud->getLastTimeline(), LayerHUD::TIMELINE_NUMFLY);
    EXPECT_FALSE(m_hud->isAddToTotalRequested());
    step(0.6f);
    // The landing adds the counter's 500 to 1360, and the counter starts again from "0".
    EXPECT_EQ(m_hud->getScore(), 1860);
    EXPECT_EQ(m_hud->getComboLabel()->getString(), "0");
}

// The flight carries the old 500 while the same counter takes up a new 360. The two must not mix:
// a total of 860 or 0, or a counter back at zero, would mean that the landing took or wiped the
// new chain.
TEST_F(LayerHUDTest, ANewChainDuringTheFlightKeepsItsOwnNumber) {
    playUntil(GAME_STATE_PLAY);
    m_hud->playComboStateScore(500);
    m_hud->playUpAndAddIntoTotalScore();
    // Just past the 0.5 s roll, so the flight has begun but not landed when the next chain
    // arrives.
    step(0.55f);
    ASSERT_EQ(m_hud->getLastTimeline(), LayerHUD::TIMELINE_NUMFLY);
    m_hud->playComboStateScore(360);
    step(0.8f);
    EXPECT_EQ(m_hud->getScore(), 500);
    EXPECT_EQ(comboShown(), 360);
}

TEST_F(LayerHUDTest, TimeUpFliesAWaitingCounterIntoTheTotalBeforeTimeUp) {
    playUntil(GAME_STATE_PLAY);
    // Two quick hits: the second is a chain score in the counter.
    m_logic->hitAction(3, false, engine::Point(0, 0), 1000);
    m_logic->hitAction(4, false, engine::Point(0, 0), 1000);
    step(0.1f);
    // Relies on ROLL_IDLE being the lowest roll state: anything above it means the counter holds a
    // number.
    ASSERT_GT(m_hud->getRollState(), LayerHUD::ROLL_IDLE);
    // Only the state is set here; the frames that follow let the round and its display act on it.
    m_logic->setGameState(GAME_STATE_TIME_UP);
    frames(2);
    EXPECT_EQ(m_logic->getGameState(), GAME_STATE_TIME_UP_SHOWING);
    EXPECT_EQ(m_hud->getLastTimeline(), LayerHUD::TIMELINE_NUMFLY);
    EXPECT_TRUE(m_hud->isTimeUpMode());
    // The counter is still rolling: its whole number flies all the same.
    EXPECT_EQ(comboShown(), 1440);
    step(0.6f);
    EXPECT_EQ(m_hud->getLastTimeline(), LayerHUD::TIMELINE_TIMEUP);
    // The first hit's 360 went straight to the total; the flight brings the 1440.
    EXPECT_EQ(m_hud->getScore(), 360 + 1440);
    for (int i = 0; i < 400 && !m_logic->isMenuRequested(); ++i) frames(1);
    EXPECT_TRUE(m_logic->isMenuRequested());
    EXPECT_EQ(FrontendManager::getEntry(), FrontendManager::ENTRY_MY_SCORE);
    EXPECT_EQ(m_logic->getScore(), 1800);
}

// Time-up mode marks a flight that "timeup" has to wait for. With nothing in the counter there is
// no flight, so the timeline starts within the call and the mode stays off.
TEST_F(LayerHUDTest, TimeUpWithoutACounterGoesStraightToTimeUp) {
    playUntil(GAME_STATE_PLAY);
    m_hud->playTimeUpAnim();
    EXPECT_EQ(m_hud->getLastTimeline(), LayerHUD::TIMELINE_TIMEUP);
    EXPECT_FALSE(m_hud->isTimeUpMode());
}

// Calls setLabelCountDown with values on both sides of each limit: 11 is green, 10 and 6 are
// orange, 5 is red. Reaching 10 also arms the alarm, and rising above it again disarms it.
TEST_F(LayerHUDTest, TheCountdownBarChangesColourAndTheAlarmFollows) {
    using Bar = LayerHUD::CountdownBar;
    // Collects all the visible bars, so comparing with a set of one also proves that the other
    // bars are hidden.
    auto shown = [this] {
        std::set<int> bars;
        for (int bar = 0; bar < LayerHUD::BAR_COUNT; ++bar)
            if (m_hud->getCountDownBar(static_cast<Bar>(bar))->isVisible()) bars.insert(bar);
        return bars;
    };
    // The display alone: the round would show its own 60 every frame.
    m_logic->unscheduleUpdate();
    m_hud->setLabelCountDown(11);
    EXPECT_EQ(shown(), std::set<int>{LayerHUD::BAR_GREEN});
    // The bar is filled in proportion to a full round of 60 seconds: 11 seconds give about 18.3
    // percent.
    EXPECT_NEAR(m_hud->getCountDownBar(LayerHUD::BAR_GREEN)->getPercentage(), 11 / 60.0f * 100, 0.01);
    frames(3);
    EXPECT_EQ(beeps(), 0);

    m_hud->setLabelCountDown(10);
    EXPECT_EQ(shown(), std::set<int>{LayerHUD::BAR_ORANGE});
    EXPECT_EQ(m_logic->getAlarmStep(), 1);
    frames(1);
    EXPECT_EQ(beeps(), 1);  // at once
    m_hud->setLabelCountDown(6);
    EXPECT_EQ(shown(), std::set<int>{LayerHUD::BAR_ORANGE});
    m_hud->setLabelCountDown(5);
    EXPECT_EQ(shown(), std::set<int>{LayerHUD::BAR_RED});
    EXPECT_EQ(m_hud->getCountDownLabel()->getString(), "5");

    // A time prop lifts 8 to 13: the alarm goes quiet, the bar is green again.
    m_hud->setLabelCountDown(8);
    // Forgets the beeps and stops recorded so far, so that the counts below belong to the rise to
    // 13 alone.
    m_sound->clear();
    m_hud->setLabelCountDown(13);
    EXPECT_EQ(shown(), std::set<int>{LayerHUD::BAR_GREEN});
    EXPECT_EQ(m_hud->getAlarmClock(), -1);
    EXPECT_EQ(m_logic->getAlarmStep(), 0);
    EXPECT_EQ(m_sound->callsOf(Op::StopEffect).size(), 1u);
    // Two seconds of frames, enough for an alarm that was still armed at one beep a second to be
    // heard.
    frames(120);
    EXPECT_EQ(beeps(), 0);
}

// The ranges must be asked for in falling order, because the countdown only runs down here: a
// range already passed would be measured from wherever the countdown stands.
TEST_F(LayerHUDTest, TheAlarmBeepsFasterOverTheLastSecondsAndStopsAtTimeUp) {
    playUntil(GAME_STATE_PLAY);
    auto beepsWhile = [this](float from, float to) {
        // Beeps heard while the countdown runs from `from` down to `to`.
        while (m_logic->getCountDown() > from) frames(1);
        // Taken only after the run down to the upper limit, so beeps on the way there are not
        // counted.
        const int before = beeps();
        while (m_logic->getCountDown() > to) frames(1);
        return beeps() - before;
    };
    EXPECT_EQ(beepsWhile(30, 12), 0);
    EXPECT_EQ(beepsWhile(10.5f, 8.5f), 2);  // once a second
    EXPECT_GE(beepsWhile(4, 2), 3);         // faster than once a second
    while (m_logic->getCountDown() > 0) frames(1);
    const int atZero = beeps();
    // Another 90 frames, a second and a half, unless the menu is asked for sooner; not one more
    // beep may come in that time.
    for (int i = 0; i < 90 && !m_logic->isMenuRequested(); ++i) frames(1);
    EXPECT_EQ(beeps(), atZero);
}

TEST_F(LayerHUDTest, TheBackKeyPressedTwiceOpensOneQuitDialog) {
    playUntil(GAME_STATE_PLAY);
    m_hud->keyBackClicked();
    m_hud->keyBackClicked();
    EXPECT_EQ(quitDialogs(), 1);
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    // Each press pauses the music, the second one too, although it adds no second dialog.
    EXPECT_EQ(m_sound->callsOf(Op::PauseMusic).size(), 2u);
    // Its cancel lets the round run on.
    ASSERT_NE(quitDialog(), nullptr);
    quitDialog()->clickCancel(nullptr);
    EXPECT_EQ(quitDialogs(), 0);
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_TRUE(boardTakesTouches());
}

// Cancelling the question normally resumes the game, as the test above shows. With the pause menu
// open beneath it, the cancel may only remove the dialog: director, menu and music stay as they
// were.
TEST_F(LayerHUDTest, QuitCancelUnderThePauseMenuLeavesTheRoundPaused) {
    playUntil(GAME_STATE_PLAY);
    m_hud->pauseCallback(nullptr);
    ASSERT_NE(m_hud->getPauseMenu(), nullptr);
    m_hud->keyBackClicked();
    ASSERT_NE(quitDialog(), nullptr);
    m_sound->clear();
    quitDialog()->clickCancel(nullptr);
    EXPECT_EQ(quitDialogs(), 0);
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    EXPECT_TRUE(m_hud->getIsInPauseUI());
    EXPECT_NE(m_hud->getPauseMenu(), nullptr);
    EXPECT_TRUE(m_sound->callsOf(Op::ResumeMusic).empty());
}

TEST_F(LayerHUDTest, TheQuitDialogTakesTheTouchesMeantForTheBoard) {
    playUntil(GAME_STATE_PLAY);
    // The board has to be at rest before its model is noted, or pieces still moving could change
    // it without any tap.
    settle();
    const std::string before = model();
    m_hud->keyBackClicked();
    frames(1);
    // Taps every column in rows 0, 3 and 6, spread over the whole board, so that a tap reaching it
    // would have many chances to change the model or score.
    for (int c = 0; c < LayerDiamond::kColumns; ++c)
        for (int r = 0; r < LayerDiamond::kRows; r += 3) tapCell(c, r);
    EXPECT_EQ(model(), before);
    EXPECT_EQ(m_hud->getScore(), 0);
}

TEST_F(LayerHUDTest, ThePauseMenuFreezesTheRoundAndContinueResumesIt) {
    playUntil(GAME_STATE_PLAY);
    const float countdown = m_logic->getCountDown();
    m_hud->pauseCallback(nullptr);
    EXPECT_TRUE(m_hud->getIsInPauseUI());
    EXPECT_FALSE(m_hud->getPauseButton()->isEnabled());
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    EXPECT_FALSE(boardTakesTouches());
    EXPECT_EQ(plays(SOUND_BUTTON), 1);
    // Frames still run while the director is paused, but the round's clock must not. The
    // comparison is exact because not even one frame's time may be taken off.
    frames(60);
    EXPECT_EQ(m_logic->getCountDown(), countdown);

    m_hud->pauseContinueCallback(nullptr);
    EXPECT_EQ(m_hud->getPauseMenu(), nullptr);
    EXPECT_FALSE(m_hud->getIsInPauseUI());
    EXPECT_TRUE(m_hud->getPauseButton()->isEnabled());
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_TRUE(boardTakesTouches());
    frames(60);
    EXPECT_LT(m_logic->getCountDown(), countdown);
}

// Both phases fit in one round because "ready" comes before play and each pass ends by continuing
// the round.
TEST_F(LayerHUDTest, ReturningFromTheBackgroundPausesARoundInPlayUnderItsMenu) {
    for (GameState phase : {GAME_STATE_READY, GAME_STATE_PLAY}) {
        SCOPED_TRACE(phase);
        playUntil(phase);
        pauseRoundOnScreen();
        EXPECT_TRUE(engine::Director::getInstance()->isPaused());
        ASSERT_NE(m_hud->getPauseMenu(), nullptr);
        EXPECT_TRUE(m_hud->getIsInPauseUI());
        EXPECT_FALSE(m_hud->getPauseButton()->isEnabled());
        pauseRoundOnScreen();  // a second return keeps the one menu
        EXPECT_EQ(m_hud->getPauseMenu()->getParent(), m_hud);
        m_hud->pauseContinueCallback(nullptr);
        EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    }
}

TEST_F(LayerHUDTest, ReturningFromTheBackgroundUnderTheQuitDialogKeepsTheRoundPausedBeneathIt) {
    playUntil(GAME_STATE_PLAY);
    m_hud->keyBackClicked();
    ASSERT_NE(m_hud->getChildByTag(LayerHUD::kQuitDialogTag), nullptr);
    pauseRoundOnScreen();
    ASSERT_NE(m_hud->getPauseMenu(), nullptr);
    // The menu must lie under the question, which was there first. The pause flag is what keeps
    // the round stopped when that question is cancelled.
    EXPECT_LT(m_hud->getPauseMenu()->getZOrder(),
              m_hud->getChildByTag(LayerHUD::kQuitDialogTag)->getZOrder());
    EXPECT_TRUE(m_hud->getIsInPauseUI()) << "cancelling the question would start the round again";
}

TEST_F(LayerHUDTest, ReturningFromTheBackgroundAtTimeUpLetsTheRoundEnd) {
    // Play alone lasts 60 seconds, 3600 frames, so the default limit of 2000 would run out first;
    // 6000 also leaves room for the phases before it.
    playUntil(GAME_STATE_TIME_UP_SHOWING, 6000);
    pauseRoundOnScreen();
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_EQ(m_hud->getPauseMenu(), nullptr);
    playUntil(GAME_STATE_FINISHED);
    EXPECT_EQ(m_logic->getGameState(), GAME_STATE_FINISHED);
}

TEST_F(LayerHUDTest, RestartWithALifeStartsANewRoundInTheSameScene) {
    PlayerProfile::saveLives(3);
    // Drops the manager so that the next getInstance builds a new one, which takes up the three
    // lives just saved.
    LifeManager::destroyInstance();
    playUntil(GAME_STATE_PLAY);
    m_hud->setLabelScore(5000);
    // Two seconds of play move the countdown off 60, so that finding 60 after the restart proves
    // it was set back. The score of 5000 serves the same purpose for the total.
    step(2);
    m_hud->pauseCallback(nullptr);
    m_hud->pauseRestartCallback(nullptr);
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), 2);
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_EQ(m_logic->getGameState(), GAME_STATE_POURING);
    EXPECT_EQ(m_logic->getCountDown(), 60);
    EXPECT_EQ(m_hud->getScore(), 0);
    // The same display object serves the new round: current() is still m_hud, so the pointers the
    // test holds stay good after the restart.
    EXPECT_EQ(LayerHUD::current(), m_hud);
    EXPECT_NE(m_hud->getExplosionArm(0), nullptr);
    playUntil(GAME_STATE_PLAY);
    EXPECT_TRUE(boardTakesTouches());
}

TEST_F(LayerHUDTest, RestartWithoutALifeEndsTheRoundIntoTheLifeShop) {
    PlayerProfile::saveLives(0);
    LifeManager::destroyInstance();
    playUntil(GAME_STATE_PLAY);
    m_hud->pauseCallback(nullptr);
    m_hud->pauseRestartCallback(nullptr);
    // With no life to spend the count stays at 0 and does not go below it; the round ends instead,
    // and the next frame asks for the menu.
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), 0);
    frames(1);
    EXPECT_TRUE(m_logic->isMenuRequested());
    EXPECT_EQ(FrontendManager::getEntry(), FrontendManager::ENTRY_PURCHASE_LIFE);
}

TEST_F(LayerHUDTest, TheMainMenuButtonLeavesTheRound) {
    playUntil(GAME_STATE_PLAY);
    m_hud->pauseCallback(nullptr);
    m_hud->pauseMainMenuCallback(nullptr);
    EXPECT_EQ(m_logic->getGameState(), GAME_STATE_LEFT);
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_EQ(m_sound->callsOf(Op::StopMusic).size(), 1u);
}

// The four arms stand 100 points from the given centre, in the order right, left, below, above:
// (300, 400) puts arm 0 at (400, 400) and arm 2 at (300, 300).
TEST_F(LayerHUDTest, TheBombCrossOpensAroundThePointAndGoes) {
    engine::Animation* arm = AnimResManager::getInstance()->getAnimationByName("explode");
    ASSERT_NE(arm, nullptr);
    m_hud->playBombSkillExplodeAnim(true, engine::Point(300, 400), arm);
    const engine::Point expected[4] = {{400, 400}, {200, 400}, {300, 300}, {300, 500}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_hud->getExplosionArm(i)->getPosition(), expected[i]) << i;
        EXPECT_TRUE(m_hud->getExplosionArm(i)->isVisible()) << i;
    }
    EXPECT_EQ(plays(SOUND_EVENT_TAP), 1);
    step(0.5f);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(m_hud->getExplosionArm(i)->isVisible()) << i;
}

TEST_F(LayerHUDTest, TheFireRingFollowsTheComboSkill) {
    engine::Animation* side = AnimResManager::getInstance()->getAnimationByName("fire_side");
    engine::Animation* lower = AnimResManager::getInstance()->getAnimationByName("fire_low");
    m_hud->playComboSkillFireAnim(true, side, lower);
    for (int edge = 0; edge < 3; ++edge) EXPECT_TRUE(m_hud->getFire(edge)->isVisible()) << edge;
    // After a full second each edge must still run exactly one action: none would mean the fire
    // had stopped, two that animations pile up.
    step(1);
    for (int edge = 0; edge < 3; ++edge)
        EXPECT_EQ(m_hud->getFire(edge)->numberOfRunningActions(), 1u) << edge;
    m_hud->playComboSkillFireAnim(false, side, lower);
    for (int edge = 0; edge < 3; ++edge) {
        EXPECT_FALSE(m_hud->getFire(edge)->isVisible()) << edge;
        EXPECT_EQ(m_hud->getFire(edge)->numberOfRunningActions(), 0u) << edge;
    }
}

// Replaces the round's props with a stub that reports prop type 1 worth 5 seconds, so the gain
// does not depend on shipped tables.
TEST_F(LayerHUDTest, ATimePropFliesToTheCountdownAndGivesItsSecondsOnce) {
    struct TimeProps : RoundProps {
        void freeScheduler() override {}
        bool getHasProp() override { return true; }
        void beginRandProp() override {}
        int getAppearIntervalTime() override { return 1000; }
        int getCurrentPropType() override { return 1; }
        void resetProp() override {}
        float getPropValue(int) override { return 5; }
        bool getBlockInfo(int[7][8], int) override { return false; }
    } props;
    RoundProps::install(&props);
    playUntil(GAME_STATE_PLAY);
    step(10);
    const float before = m_logic->getCountDown();
    engine::Animation* effect = AnimResManager::getInstance()->getAnimationByName("fx_time");
    // Two effects are passed for one prop, which is how a value given once per picture would show
    // up.
    m_hud->playPropEffectAni({effect, effect}, engine::Point(100, 300), 1);
    EXPECT_NE(m_hud->getChildByTag(1), nullptr);
    step(1);
    // One second of play passes during the step, so a countdown of 50 should read 50 + 5 - 1 = 54;
    // seconds granted twice would make it 59. The tolerance absorbs the rounding of frame times.
    EXPECT_NEAR(m_logic->getCountDown(), before + 5 - 1, 0.05);
    EXPECT_EQ(m_hud->getChildByTag(1), nullptr);
    // The stub lives on this function's stack, so it has to be uninstalled before the test
    // returns.
    RoundProps::install(nullptr);
}

// The pair stands 137 points to either side of x = 320 at y = 480, half of each coordinate passed
// in. The right one is mirrored, and both must be gone after 0.3 s.
TEST_F(LayerHUDTest, FourBlockEffectsStandLeftAndRightOfTheMiddle) {
    engine::Animation* effect = AnimResManager::getInstance()->getAnimationByName("fx_score");
    m_hud->playPropEffectAni({effect}, engine::Point(640, 960), 7);
    std::vector<engine::Sprite*> sprites;
    for (engine::Node* child : m_hud->getChildren())
        if (child->getTag() == 7) sprites.push_back(dynamic_cast<engine::Sprite*>(child));
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->getPosition(), engine::Point(183, 480));
    EXPECT_EQ(sprites[1]->getPosition(), engine::Point(457, 480));
    EXPECT_TRUE(sprites[1]->isFlipX());
    EXPECT_FLOAT_EQ(sprites[0]->getScale(), 2);
    step(0.3f);
    EXPECT_EQ(m_hud->getChildByTag(7), nullptr);
}

// --- the chain counter as a player reads it --------------------------------------------------------

// The height of the digits as drawn, in design points.
float digitHeight(const engine::LabelBMFont* label) {
    float tallest = 0;
    for (const auto& glyph : label->getGlyphs()) tallest = std::max(tallest, glyph.rect.size.height);
    const engine::AffineTransform world = label->nodeToWorldTransform();
    // The length of (c, d) is how far one unit of the label's height reaches on screen, with the
    // scales of all its parents included: under a plain scale of 0.5 a glyph 40 high measures 20.
    return tallest * std::hypot(world.c, world.d);
}

// The node's content box carried through all its parents' transforms, so that nodes from different
// parents can be compared in one space.
engine::Rect onScreen(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
}

// A chain's points wait beside the total: captioned in the player's language, about half the total's
// height, and gone with the number when it flies in.
class ChainCounterTest : public HudFixture, public testing::WithParamInterface<int> {
protected:
    // The language is loaded before the display is built, so that the caption is made under the
    // language being tested.
    void SetUp() override {
        HudFixture::SetUp();
        VelLanguageMan::destroyInstance();
        ASSERT_TRUE(VelLanguageMan::instance()->init(GetParam()));
        startRoundWithDisplay();
    }
    // The reverse of the set-up: the base removes the display first, and the language is dropped
    // only when nothing on screen uses it any more.
    void TearDown() override {
        HudFixture::TearDown();
        VelLanguageMan::destroyInstance();
    }
    // The caption is found by its kind, as the first LabelTTF among the counter's children; null
    // if there is none.
    const engine::LabelTTF* caption() const {
        for (engine::Node* child : m_hud->getComboLabel()->getChildren())
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) return label;
        return nullptr;
    }
};

TEST_P(ChainCounterTest, TheChainCounterIsCaptionedAndAboutHalfTheTotalsHeight) {
    playUntil(GAME_STATE_PLAY);
    m_hud->setLabelScore(360);
    m_hud->playComboStateScore(1440);
    step(1.0f);  // rolled up, its pulse over
    const engine::LabelBMFont* counter = m_hud->getComboLabel();
    ASSERT_TRUE(counter->isVisibleInTree());
    EXPECT_EQ(counter->getString(), "1440");
    ASSERT_NE(caption(), nullptr);
    EXPECT_TRUE(caption()->isVisibleInTree());
    const std::string expected = VelLanguageMan::instance()->findTxtEx("#id#chain");
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(caption()->getString(), expected);
    if (GetParam() == VelLanguageMan::LANG_JAPANESE) {
        // One Latin letter is enough to show a text left untranslated. The cast is needed because
        // isalpha is undefined for negative values, which the bytes of Japanese text are where
        // char is signed.
        const bool latin = std::any_of(expected.begin(), expected.end(),
                                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        EXPECT_FALSE(latin) << expected << " is not Japanese";
    }
    EXPECT_TRUE(caption()->hasFont());
    // The caption stands before the number, on the same line, inside the screen.
    const engine::Rect words = onScreen(caption()), digits = onScreen(counter);
    EXPECT_LE(words.getMaxX(), digits.getMinX());
    EXPECT_GE(words.getMinX(), 0);
    // Together these two ask that the caption's height spans the middle of the digits, which
    // allows for different font sizes where comparing edges would not.
    EXPECT_GT(words.getMaxY(), digits.getMidY());
    EXPECT_LT(words.getMinY(), digits.getMidY());
    EXPECT_LE(digitHeight(counter), 0.6f * digitHeight(m_hud->getScoreLabel()));

    m_hud->playUpAndAddIntoTotalScore();
    step(1.0f);
    // 360 already in the total plus the 1440 flown in. The caption is a child of the counter, so
    // hiding the counter hides it too.
    EXPECT_EQ(m_hud->getScore(), 1800);
    EXPECT_FALSE(caption()->isVisibleInTree());
}

INSTANTIATE_TEST_SUITE_P(Languages, ChainCounterTest,
                         testing::Values(VelLanguageMan::LANG_ENGLISH, VelLanguageMan::LANG_JAPANESE),
                         [](const testing::TestParamInfo<int>& info) {
                             // Becomes the last part of each test's name, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return info.param == VelLanguageMan::LANG_JAPANESE ? "Japanese" : "English";
                         });

// --- a layout that is not what the display expects ------------------------------------------------

class BrokenHudLayoutTest : public HudFixture {};

TEST_F(BrokenHudLayoutTest, AMemberOfTheWrongKindIsLeftUnsetAndTheRoundStillRuns) {
    // Must come before the round starts, because the layout is read while the display is built.
    // That is why this class, unlike the others here, does not start the round in its set-up.
    overrideWithFixture("ccb/Game.ccbi", "wrong_kinds.ccbi");
    startRoundWithDisplay();
    EXPECT_EQ(m_hud->getScoreLabel(), nullptr);
    EXPECT_EQ(m_hud->getPauseButton(), nullptr);
    EXPECT_NE(m_hud->getCountDownLabel(), nullptr);
    // No timelines either: each phase ends on its own.
    playUntil(GAME_STATE_PLAY);
    EXPECT_TRUE(m_board->isTouchEnabled());
    // The score is kept apart from its label: with no label to write to, both the display and the
    // logic must still hold 720.
    m_hud->setLabelScore(720);
    EXPECT_EQ(m_hud->getScore(), 720);
    EXPECT_EQ(m_logic->getTotalScore(), 720);
}

}  // namespace
