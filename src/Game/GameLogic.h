#pragma once
// The round: its phases, the 60-second countdown, the hit-count bar that awards bombs, chains of quick
// hits and the combo skill they unlock, the score of every tap, the prop clock and the statistics the
// results read. A process-wide node: every game scene initialises it and carries it as a child, so its
// per-frame update runs while a round is on screen.
//
// The total score lives in the display's total label; the logic keeps its own copy of the additions
// so that a round without a display on screen still has a total.
//
// Main thread only.
#include "Game/GameState.h"
#include "engine/base/Assert.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class GameLogic : public engine::Node {
public:
    static constexpr float kRoundSeconds = 60;
    static constexpr float kBarFull = 50;
    static constexpr float kBarLeakPerSecond = 0.5f;
    static constexpr float kWrongHitBarPenalty = 5;
    static constexpr float kChainTimeout = 1.1f;
    static constexpr int kComboSkillHits = 10;
    static constexpr float kComboSkillMinimum = 5;
    static constexpr float kComboSkillIdle = 1;

    static GameLogic* getInstance();

    // A new game scene: resets the round and schedules the per-frame update.
    bool init() override;
    // Every field to its start value; the prop scheduler is built afresh at its next use.
    void reset();
    void update(float dt) override;

    void setGameState(GameState state) { m_state = state; }
    GameState getGameState() const { return m_state; }

    // One tap resolved by the board: `count` pieces (below 3: a wrong hit), whether a bomb was hit,
    // the tapped cell (column, row) and the prop collected (1000: none).
    void hitAction(int count, bool bomb, engine::Point cell, int propType);
    static int calculateScore(int count);
    void playHitSfx(int consecutive);

    bool isComboSkillState() const { return m_comboSkillTime != -1; }
    void endComboSkill();

    // --- props --------------------------------------------------------------------------------------
    int receiveScoreReward(int propType, int score);
    // The time a time prop adds, granted when its effect reaches the countdown.
    void receiveTimeReward(int propType);
    void receiveOneColorBlock(int propType);
    void receiveFourColorBlock(int propType);
    void propAppearTime();
    // The cell (column, row) at the centre of the colour matrix's changed area.
    engine::Point getOneColor() const;
    int getPendingColorBlockProp() const { return m_pendingColorBlock; }
    int getColorBlock(int column, int row) const {
        ENGINE_ASSERT(column >= 0 && column < 7 && row >= 0 && row < 8,
                      "getColorBlock(): a cell outside the board");
        return m_colorBlock[column][row];
    }
    int getNextPropTime() const { return m_nextPropTime; }

    void updateUI();

    // --- statistics for the results -----------------------------------------------------------------
    int getScore() const { return m_finalScore; }
    int getOneTapScore() const { return m_bestTapScore; }
    int getFireRingTimes() const { return m_fireRingCount; }
    int getEliminateDiamondCount() const { return m_eliminatedCount; }
    int getUseBombCount() const { return m_bombsUsed; }
    int getAlarmStep() const { return m_alarmStep; }
    void setAlarmStep(int step) { m_alarmStep = step; }

    // --- the round as it stands ---------------------------------------------------------------------
    float getCountDown() const { return m_countdown; }
    float getHitCountBar() const { return m_bar; }
    int getConsecutiveHits() const { return m_consecutive; }
    float getTimeSinceLastHit() const { return m_timeSinceLastHit; }
    float getComboSkillTime() const { return m_comboSkillTime; }
    int getComboSkillHits() const { return m_comboSkillHits; }
    int getPendingComboScores() const { return m_pendingComboScores; }
    // The total as the player sees it: the display's total label, or the logic's own copy without one.
    int getTotalScore() const;
    // The chain scores not yet added to the logic's own total.
    int getComboCounterScore() const { return m_comboCounter; }
    // Whether the round asked for the scene switch to the menu.
    bool isMenuRequested() const { return m_menuRequested; }

private:
    GameLogic() = default;

    void stepPhase();
    void flushComboCounter();
    void placeBarBomb();
    void switchToMenu();

    GameState m_state = GAME_STATE_POURING;
    float m_countdown = kRoundSeconds;
    int m_alarmStep = 0;
    int m_finalScore = 0;
    int m_bestTapScore = 0;
    int m_fireRingCount = 0;
    int m_eliminatedCount = 0;
    int m_bombsUsed = 0;
    float m_bar = 0;
    int m_consecutive = 0;
    float m_timeSinceLastHit = -1;
    float m_comboSkillTime = -1;
    int m_comboSkillHits = 0;
    float m_comboSkillLastHit = -1;
    int m_pendingComboScores = 0;
    int m_nextPropTime = -1;
    float m_propClock = 0;
    int m_pendingColorBlock = -1;
    int m_colorBlock[7][8] = {};

    int m_ownTotal = 0;
    int m_comboCounter = 0;
    bool m_menuRequested = false;
};
