// The round's phases, countdown, bar, chains, combo skill, scores and sounds, and the hand-off.
#include "Frontend/FrontendManager.h"
#include "GameplayFixture.h"
#include "Progress/PlayerProfile.h"
#include "Start/LoadingScene.h"

namespace {

using Op = engine::RecordingSoundEngine::Op;

// Drives the round logic by hand: tests force a phase, report hits and call update themselves, so
// time passes only as far as each test says. The logic stays outside the scene unless a test calls
// startRound, as the bar test does because its bomb needs a board to land on. Scores, phases and
// counters are read back from the logic, and sounds from the recording engine.
class GameLogicTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        m_logic = GameLogic::getInstance();
        // The logic is a shared instance that the base set-up does not reset, so state from a
        // preceding test is dropped here.
        m_logic->reset();
    }
    // The logic's own update, without a scene.
    void tick(float seconds, float dt = kFrame) {
        // Rounded, not truncated, so a quotient just under a whole number loses no update: 29.9 s
        // at 1/60 s gives 1794 updates.
        int count = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < count; ++i) m_logic->update(dt);
    }
    // The last argument is where the prop tests pass 2, 4 or 8; with 1000 a hit scores plainly,
    // 360 for three pieces.
    void hit(int count = 3, bool bomb = false) { m_logic->hitAction(count, bomb, engine::Point(0, 0), 1000); }
    void play() { m_logic->setGameState(GAME_STATE_PLAY); }
};

TEST_F(GameLogicTest, ScoresGrowByBands) {
    // Both ends of each band are listed. The rate per piece is 120 at 3, 360 for 4-9, 720 for
    // 10-15, 1080 for 16-21, 1440 for 22-27 and 2160 from 28 to the full board of 56; fewer than 3
    // score nothing.
    const std::pair<int, int> cases[] = {{0, 0},      {2, 0},      {3, 360},    {4, 1440},   {9, 3240},
                                         {10, 7200},  {15, 10800}, {16, 17280}, {21, 22680}, {22, 31680},
                                         {27, 38880}, {28, 60480}, {56, 120960}};
    for (auto [count, score] : cases) EXPECT_EQ(GameLogic::calculateScore(count), score) << count;
}

TEST_F(GameLogicTest, HitSoundsFollowTheChain) {
    const std::pair<int, int> cases[] = {{1, SOUND_TAP1},
                                         {5, SOUND_TAP5},
                                         {10, SOUND_TAP10},
                                         {11, SOUND_INVALID_TAP},
                                         {40, SOUND_INVALID_TAP}};
    for (auto [consecutive, sound] : cases) {
        m_sound->clear();
        m_logic->playHitSfx(consecutive);
        ASSERT_EQ(m_sound->callsOf(Op::PlayEffect).size(), 1u) << consecutive;
        EXPECT_EQ(m_sound->callsOf(Op::PlayEffect)[0].path, SoundManager::sSoundName[sound]) << consecutive;
    }
    m_sound->clear();
    // Zero and negative chain lengths must stay silent, unlike lengths past 10, which fall back to
    // the invalid-tap sound.
    m_logic->playHitSfx(0);
    m_logic->playHitSfx(-3);
    EXPECT_TRUE(m_sound->callsOf(Op::PlayEffect).empty());
}

TEST_F(GameLogicTest, WithoutADisplayThePhasesRunThroughToPlay) {
    const std::pair<GameState, GameState> steps[] = {
        {GAME_STATE_READY_START, GAME_STATE_READY_DONE}, {GAME_STATE_READY_DONE, GAME_STATE_GO_START},
        {GAME_STATE_GO_START, GAME_STATE_GO_DONE},       {GAME_STATE_GO_DONE, GAME_STATE_ABOUT_TO_PLAY},
        {GAME_STATE_ABOUT_TO_PLAY, GAME_STATE_PLAY},     {GAME_STATE_TIME_UP, GAME_STATE_TIME_UP_START},
    };
    for (auto [from, to] : steps) {
        m_logic->setGameState(from);
        // A zero time step shows that these transitions depend on the phase alone, not on elapsed
        // time.
        m_logic->update(0);
        EXPECT_EQ(m_logic->getGameState(), to) << from;
    }
    EXPECT_EQ(plays(SOUND_READY), 1);
    EXPECT_EQ(plays(SOUND_GO), 1);
    // The phases the display ends wait for it.
    for (GameState waiting :
         {GAME_STATE_POURING, GAME_STATE_READY, GAME_STATE_GO, GAME_STATE_TIME_UP_SHOWING}) {
        m_logic->setGameState(waiting);
        tick(2);
        EXPECT_EQ(m_logic->getGameState(), waiting);
    }
}

TEST_F(GameLogicTest, TheCountdownRunsFromAboutToPlayAndEndsTheRound) {
    for (GameState before : {GAME_STATE_POURING, GAME_STATE_READY, GAME_STATE_GO}) {
        m_logic->setGameState(before);
        tick(1);
        EXPECT_EQ(m_logic->getCountDown(), 60) << before;
    }
    play();
    hit(4);
    tick(30);
    EXPECT_NEAR(m_logic->getCountDown(), 30, 0.01);
    // 59.9 s have now run, leaving about 0.1 s. The single 0.15 s step that follows overshoots the
    // end, so the exact 0 expected there shows that the countdown is clamped.
    tick(29.9f);
    EXPECT_EQ(m_logic->getGameState(), GAME_STATE_PLAY);
    tick(0.15f, 0.15f);
    EXPECT_EQ(m_logic->getCountDown(), 0);
    EXPECT_EQ(m_logic->getGameState(), GAME_STATE_TIME_UP);
    // From here each update advances one stage: time-up start, then the sound and the finished
    // phase, then the menu request. Folding two stages into one update would break these checks.
    m_logic->update(kFrame);
    EXPECT_EQ(m_logic->getGameState(), GAME_STATE_TIME_UP_START);
    m_logic->update(kFrame);
    EXPECT_EQ(plays(SOUND_TIME_UP), 1);
    EXPECT_EQ(m_logic->getGameState(), GAME_STATE_FINISHED);
    EXPECT_FALSE(m_logic->isMenuRequested());
    m_logic->update(kFrame);
    EXPECT_TRUE(m_logic->isMenuRequested());
    EXPECT_EQ(FrontendManager::getEntry(), FrontendManager::ENTRY_MY_SCORE);
    EXPECT_EQ(LoadingScene::getLoadingContent(), LOADING_MENU);
    EXPECT_NE(engine::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(m_logic->getScore(), 1440);
}

TEST_F(GameLogicTest, LeavingThroughThePauseMenuPicksTheMenuEntryOnce) {
    const std::pair<GameState, FrontendManager::FrontendEntry> cases[] = {
        {GAME_STATE_NO_LIFE, FrontendManager::ENTRY_PURCHASE_LIFE},
        {GAME_STATE_LEFT, FrontendManager::ENTRY_SPLASH_MENU}};
    for (auto [state, entry] : cases) {
        m_logic->reset();
        play();
        // Five pieces put 1800 into the running total, so the final score of 0 below is not just
        // an empty round.
        hit(5);
        // A marker entry that neither case expects, so the entry read after the update must have
        // been written by it. Setting it again further down exposes a second write in the same
        // way.
        FrontendManager::setEntry(FrontendManager::ENTRY_VERSION_CHECK);
        m_logic->setGameState(state);
        m_logic->update(kFrame);
        EXPECT_EQ(FrontendManager::getEntry(), entry);
        EXPECT_EQ(m_logic->getScore(), 0) << "no final score when leaving";
        FrontendManager::setEntry(FrontendManager::ENTRY_VERSION_CHECK);
        m_logic->update(kFrame);
        EXPECT_EQ(FrontendManager::getEntry(), FrontendManager::ENTRY_VERSION_CHECK)
            << "the switch is asked once";
    }
}

TEST_F(GameLogicTest, WrongHitsCostFiveBarPointsAndBreakTheChain) {
    play();
    hit(4);
    hit(3);
    EXPECT_EQ(m_logic->getConsecutiveHits(), 2);
    EXPECT_EQ(m_logic->getHitCountBar(), 7);
    m_sound->clear();
    // Two pieces are too few, so the bar drops from 7 to 2 and the chain's waiting 360 is paid
    // out. The later single-piece hit would take the bar to -3 and is held at 0. Neither adds to
    // the eliminated count, which stays 4 + 3.
    hit(2);
    EXPECT_EQ(plays(SOUND_INVALID_TAP), 1);
    EXPECT_EQ(m_logic->getHitCountBar(), 2);
    EXPECT_EQ(m_logic->getConsecutiveHits(), 0);
    EXPECT_EQ(m_logic->getTimeSinceLastHit(), -1);
    EXPECT_EQ(m_logic->getPendingComboScores(), 0);
    EXPECT_EQ(m_logic->getTotalScore(), 1440 + 360) << "the waiting chain score went into the total";
    hit(1);
    EXPECT_EQ(m_logic->getHitCountBar(), 0) << "never below 0";
    EXPECT_EQ(m_logic->getEliminateDiamondCount(), 7);
}

TEST_F(GameLogicTest, TheBarLeaksAndAFullBarFliesABombIn) {
    startRound(2);
    playUntilSettled();
    hit(10);
    // Two seconds take one point off the bar, a leak of half a point per second.
    tick(2);
    EXPECT_NEAR(m_logic->getHitCountBar(), 9, 0.01);
    hit(12, true);
    EXPECT_NEAR(m_logic->getHitCountBar(), 9, 0.01) << "bomb hits do not fill the bar";
    EXPECT_EQ(m_board->getBombsInFlight(), 0);
    // 41 on top of about 9 fills the bar, which empties at once and sends one bomb; it becomes a
    // piece of the board only after settling.
    hit(41);
    EXPECT_EQ(m_logic->getHitCountBar(), 0);
    EXPECT_EQ(m_board->getBombsInFlight(), 1);
    settle();
    int bombs = 0;
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 8; ++r) bombs += m_board->isBombDiamond(c, r);
    EXPECT_EQ(bombs, 1);
}

TEST_F(GameLogicTest, AChainEndsAfterOnePointOneSecondsAndItsScoresJoinTheTotal) {
    play();
    hit(3);
    tick(1.0f);
    // The first hit of a chain scores into the total at once, while later ones wait. This 1440
    // therefore stays pending, and the chain's time starts again: 1.05 s later it still holds, at
    // 1.15 s it has ended.
    hit(4);
    EXPECT_EQ(m_logic->getConsecutiveHits(), 2);
    EXPECT_EQ(m_logic->getTotalScore(), 360);
    EXPECT_EQ(m_logic->getPendingComboScores(), 1);
    tick(1.05f);
    EXPECT_EQ(m_logic->getConsecutiveHits(), 2);
    tick(0.1f);
    EXPECT_EQ(m_logic->getConsecutiveHits(), 0);
    EXPECT_EQ(m_logic->getTimeSinceLastHit(), -1);
    EXPECT_EQ(m_logic->getTotalScore(), 360 + 1440);
    EXPECT_EQ(m_logic->getOneTapScore(), 1440);
}

TEST_F(GameLogicTest, TenQuickHitsStartTheComboSkillAndItsTenthHitEndsIt) {
    play();
    for (int i = 1; i <= 9; ++i) {
        hit();
        // Half a second between hits stays under the 1.1 s limit, so the chain survives to its
        // tenth hit.
        tick(0.5f);
    }
    EXPECT_FALSE(m_logic->isComboSkillState());
    hit();
    EXPECT_TRUE(m_logic->isComboSkillState());
    EXPECT_EQ(m_logic->getFireRingTimes(), 1);
    EXPECT_EQ(m_sound->musicPath(), SoundManager::sSoundName[SOUND_COMBO_EVENT_BG]);
    m_sound->clear();
    for (int i = 1; i <= 10; ++i) {
        tick(0.5f);
        hit();
    }
    EXPECT_EQ(plays(SOUND_EVENT_TAP), 10);
    EXPECT_EQ(m_logic->getComboSkillHits(), 10);
    // The end is checked after an update, not straight after the tenth hit. That hit falls 5 s
    // into the skill, but a hit this recent would prolong it, so it is the count that ends it.
    m_logic->update(kFrame);
    EXPECT_FALSE(m_logic->isComboSkillState());
    EXPECT_EQ(m_logic->getConsecutiveHits(), 0);
    EXPECT_EQ(m_sound->callsOf(Op::StopMusic).size(), 1u);
}

TEST_F(GameLogicTest, AComboSkillEndsAfterFiveSecondsWithoutARecentHit) {
    struct Case {
        const char* what;
        std::vector<float> hitsAt;  // seconds after the start
        float endsAfter;
    };
    // The skill runs 5 s, and longer only while the last hit is under about a second old: a hit at
    // 4.5 s carries it to 5.5 s, one at 3.8 s changes nothing.
    const Case cases[] = {
        {"no hit", {}, 5.0f},
        {"last hit 1.2 s old at 5 s", {3.8f}, 5.0f},
        {"last hit 0.5 s old at 5 s", {4.5f}, 5.5f},
    };
    for (const Case& c : cases) {
        m_logic->reset();
        play();
        for (int i = 0; i < 10; ++i) hit();
        ASSERT_TRUE(m_logic->isComboSkillState());
        float t = 0;
        std::size_t next = 0;
        // The 10 s bound makes a skill that never ends fail the check below instead of looping
        // forever.
        while (m_logic->isComboSkillState() && t < 10) {
            // The small tolerance absorbs the rounding error of summing 0.01 steps, which could
            // otherwise delay a hit by one step.
            if (next < c.hitsAt.size() && t >= c.hitsAt[next] - 1e-4f) {
                hit();
                ++next;
            }
            m_logic->update(0.01f);
            t += 0.01f;
        }
        EXPECT_NEAR(t, c.endsAfter, 0.02f) << c.what;
    }
}

TEST_F(GameLogicTest, TheFirstHitAfterAComboSkillAddsTheSkillsCounterToo) {
    play();
    for (int i = 0; i < 10; ++i) hit();  // 360 into the total, then nine chain scores
    m_logic->endComboSkill();
    EXPECT_EQ(m_logic->getPendingComboScores(), 9) << "ending the skill does not flush";
    EXPECT_EQ(m_logic->getTotalScore(), 360);
    // This hit opens a new chain, so its own 1440 goes straight into the total along with the nine
    // waiting scores: 360 + 3240 + 1440 = 5040.
    hit(4);
    EXPECT_EQ(m_logic->getPendingComboScores(), 0);
    EXPECT_EQ(m_logic->getTotalScore(), 360 + 9 * 360 + 1440);
}

TEST_F(GameLogicTest, AChainScoreWaitingAtTimeUpIsInTheFinalScore) {
    play();
    hit(3);
    hit(5);
    m_logic->setGameState(GAME_STATE_TIME_UP);
    // Three updates last only 0.05 s, too short for the chain to time out, so the waiting 1800
    // must be added by the end of the round itself.
    for (int i = 0; i < 3; ++i) m_logic->update(kFrame);
    EXPECT_EQ(m_logic->getScore(), 360 + 1800);
}

// Props with fixed values: time props give 10 s, score props double.
class FixedProps : public RoundProps {
public:
    void freeScheduler() override { ++frees; }
    bool getHasProp() override { return hasProp; }
    void beginRandProp() override {
        hasProp = true;
        ++draws;
    }
    int getAppearIntervalTime() override { return 4; }
    int getCurrentPropType() override { return 3; }
    void resetProp() override { hasProp = false; }
    float getPropValue(int type) override { return type <= 2 ? 10.0f : 2.0f; }
    // Writes just five cells and leaves the others as the caller filled them. The 0 at column 2,
    // row 5 is a real colour and still counts as changed, which stretches the changed rows to 2-5.
    bool getBlockInfo(int matrix[7][8], int) override {
        for (int c = 1; c <= 4; ++c) matrix[c][2] = 1;
        matrix[2][5] = 0;
        return true;
    }
    bool hasProp = false;
    int draws = 0;
    int frees = 0;
};

TEST_F(GameLogicTest, TimePropsAddSecondsUpToSixtyAndNothingAfterTimeUp) {
    FixedProps props;
    // Installed before the reset, because the reset is what frees the scheduler and the count of
    // one is checked right after it.
    RoundProps::install(&props);
    m_logic->reset();
    EXPECT_EQ(props.frees, 1) << "a new round builds its scheduler afresh";
    play();
    tick(5);
    // 55 s are left, so 10 more would make 65 and the cap of 60 shows. After 20 further seconds
    // the same reward fits whole: 40 becomes 50.
    m_logic->receiveTimeReward(1);
    EXPECT_EQ(m_logic->getCountDown(), 60);
    tick(20);
    m_logic->receiveTimeReward(2);
    EXPECT_NEAR(m_logic->getCountDown(), 50, 0.01);
    for (GameState late : {GAME_STATE_TIME_UP, GAME_STATE_TIME_UP_SHOWING, GAME_STATE_FINISHED}) {
        m_logic->setGameState(late);
        m_logic->receiveTimeReward(1);
        EXPECT_NEAR(m_logic->getCountDown(), 50, 0.01) << late;
    }
    // The props object is local to this test and gone before TearDown runs, so it must be
    // uninstalled here.
    RoundProps::install(nullptr);
}

TEST_F(GameLogicTest, CollectedPropsScoreCountAndScheduleTheNext) {
    FixedProps props;
    RoundProps::install(&props);
    m_logic->reset();
    play();
    // With no prop present, the first update in play draws one and takes the next appearance time
    // from the interval of 4.
    m_logic->update(kFrame);
    EXPECT_EQ(props.draws, 1);
    EXPECT_EQ(m_logic->getNextPropTime(), 4);
    m_logic->hitAction(3, false, engine::Point(0, 0), 4);
    EXPECT_EQ(m_logic->getTotalScore(), 720);
    EXPECT_EQ(PlayerProfile::loadUseScorePropCount(), 1);
    EXPECT_FALSE(props.hasProp);
    m_logic->hitAction(3, false, engine::Point(0, 0), 2);
    EXPECT_EQ(PlayerProfile::loadUseTimePropCount(), 1);
    m_logic->hitAction(3, false, engine::Point(0, 0), 8);
    EXPECT_EQ(PlayerProfile::loadUseBigColorPropCount(), 1);
    EXPECT_EQ(m_logic->getPendingColorBlockProp(), 8);
    EXPECT_EQ(m_logic->getColorBlock(1, 2), 1);
    // A cell that the props left alone reads 9, which sets it apart from colour 0.
    EXPECT_EQ(m_logic->getColorBlock(0, 2), 9);
    // Rows 2-5 and columns 1-4 changed: the centre is (2, 3).
    EXPECT_EQ(m_logic->getOneColor(), engine::Point(2, 3));
    RoundProps::install(nullptr);
}

}  // namespace
