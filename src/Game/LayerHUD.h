#pragma once
// The in-round display (LAYER_HUD, "ccb/Game.ccbi"), drawn above the board: the total score, the combo
// counter of a chain, the countdown with its three-colour bar and the low-time alarm, the hit-count bar
// with its bomb, the "ready", "go", "numfly" and "timeup" timelines, the bomb's explosion cross, the
// fire frame of the combo skill and the flying prop effects. It holds the pause button, opens the pause
// menu (GamePause) and, on the Back key, the quit dialog.
//
// The completions of its timelines move the round on: "ready" → 3, "go" → 6 and the board's touch on,
// "timeup" → 15. The total score lives in the text of the score label.
//
// Sections of LayerHUD.cpp: building and entering; timelines; score and combo counter; countdown and
// alarm; effects; pause, quit and restart.
//
// Main thread only.
#include <deque>
#include <vector>

#include "Game/GamePause.h"
#include "Game/RoundDisplay.h"
#include "Shell/LayoutBoundLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/base/Assert.h"
#include "engine/base/RefPtr.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/resource/Animation.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

class LayerHUD : public LayoutBoundLayer<LayerHUD>, public RoundDisplay {
public:
    static constexpr int kQuitDialogTag = 10100;
    static constexpr int kPauseMenuZOrder = 100;
    static constexpr int kQuitDialogZOrder = 200;
    static constexpr float kAlarmLength = 10.5f;
    static constexpr float kAlarmSpeedUpFrom = 5;
    static constexpr float kBeepSpeedUp = 0.08f;
    // Beeps never come closer together than this, however often time props lengthen the alarm.
    static constexpr float kShortestBeepInterval = 0.1f;

    enum TimelineId {
        TIMELINE_NONE = -1,
        TIMELINE_READY = 100,
        TIMELINE_GO = 101,
        TIMELINE_TIMEUP = 102,
        TIMELINE_NUMFLY = 103
    };
    enum RollState { ROLL_IDLE = -1, ROLL_RUNNING = 0, ROLL_FINISHED = 1 };
    enum CountdownBar { BAR_GREEN = 0, BAR_ORANGE = 1, BAR_RED = 2, BAR_COUNT = 3 };

    static const LayoutTable<LayerHUD>& layoutTable();
    // The display registered as LAYER_HUD, or null.
    static LayerHUD* current();

    // Makes the explosion and fire sprites; run again after clear() for a restart.
    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    ~LayerHUD() override;

    // --- what the round asks of the display ----------------------------------------------------------
    void playReadyAnim() override;
    void playGoAnim() override;
    void playTimeUpAnim() override;
    int getScore() override;
    void setLabelScore(int score) override;
    void playComboStateScore(int score) override;
    void playUpAndAddIntoTotalScore() override;
    void setHitCountBar(float fraction) override;
    void setLabelCountDown(int seconds) override;
    void playBombSkillExplodeAnim(bool show, engine::Point point, engine::Animation* animation) override;
    void playComboSkillFireAnim(bool show, engine::Animation* side, engine::Animation* lower) override;
    void playPropEffectAni(const std::vector<engine::Animation*>& animations, engine::Point point,
                           int propType) override;

    // Seconds the combo counter takes to roll up `score`.
    static float getDurationTime(int score);

    // --- pause, quit, restart ------------------------------------------------------------------------
    // true: freezes the round (director, music, board touch) and shows the pause menu if it is open;
    // false: closes the menu and lets the round run on.
    void showPauseMenu(bool show);
    // The app is back in the foreground: a round still to be played comes back paused under its
    // pause menu, so the player sees why it stands still and how to go on. A round whose time is up
    // runs on into its results (nothing of the pause menu would serve a finished round).
    void pauseOnReturn();
    void pauseCallback(engine::Ref* sender);
    void pauseContinueCallback(engine::Ref* sender);
    void pauseRestartCallback(engine::Ref* sender);
    void pauseMainMenuCallback(engine::Ref* sender);
    bool getIsInPauseUI() const { return m_inPauseUI; }
    void setIsInPauseUI(bool inPause) { m_inPauseUI = inPause; }
    // Whether the round's time has run out: from then on it only shows its end.
    static bool isRoundOver();
    // Empties the display for a restart; init() then makes it again.
    void clear();

    // --- what tests and the state dump read ----------------------------------------------------------
    int getLastTimeline() const { return m_lastTimeline; }
    int getRollState() const { return m_rollState; }
    const std::deque<int>& getComboQueue() const { return m_comboQueue; }
    float getRollDuration() const { return m_rollDuration; }
    bool isAddToTotalRequested() const { return m_addToTotalRequested; }
    bool isTimeUpMode() const { return m_timeUpMode; }
    float getAlarmClock() const { return m_alarmClock; }
    float getTimeSinceBeep() const { return m_timeSinceBeep; }
    float getBeepInterval() const { return m_beepInterval; }
    engine::LabelBMFont* getScoreLabel() const { return m_pLabelScore.get(); }
    engine::LabelBMFont* getCountDownLabel() const { return m_pLabelCountDown.get(); }
    engine::LabelBMFont* getComboLabel() const { return p_mCombStateScoreLabel.get(); }
    engine::ControlButton* getPauseButton() const { return pauseControlButton.get(); }
    engine::ProgressTimer* getHitCountBar() const { return m_hitCountBar.get(); }
    engine::ProgressTimer* getCountDownBar(CountdownBar bar) const {
        ENGINE_ASSERT(bar >= 0 && bar < BAR_COUNT, "getCountDownBar(): there are three bars");
        return m_countDownBars[bar].get();
    }
    engine::Sprite* getExplosionArm(int arm) const {
        ENGINE_ASSERT(arm >= 0 && arm < 4, "getExplosionArm(): the cross has four arms");
        return m_explosion[arm].get();
    }
    engine::Sprite* getFire(int edge) const {
        ENGINE_ASSERT(edge >= 0 && edge < 3, "getFire(): the fire frame has three edges");
        return m_fire[edge].get();
    }
    engine::Sprite* getBarBomb() const { return m_barBomb.get(); }
    GamePause* getPauseMenu() const { return m_pauseMenu.get(); }

private:
    friend Pattern;
    LayerHUD() = default;

    void onTimelineCompleted();
    // Reads the pause menu and puts it up, the pause button off while it is; the round is not paused.
    void openPauseMenu();
    bool runTimeline(const char* name, int id);
    void stepAlarm(float dt);
    void stepBarBomb(float dt);
    void stepRoll(float dt);
    void startRoll(int from, int score);
    // The counter's number not yet added to the total (the shown one, or 0 while it flies).
    int comboWaiting() const;
    int comboShown() const;
    void showCombo(int value);
    void addToTotal(long long score);
    void startNumFly(int value);
    void finishPropEffect(engine::Node* sprite, int propType, bool grantsTime);
    void resetAlarm();
    void removeEffects();
    void buildBars();

    // Layout members.
    engine::RefPtr<engine::LabelBMFont> m_pLabelScore;
    engine::RefPtr<engine::LabelBMFont> m_pLabelCountDown;
    engine::RefPtr<engine::Node> m_pHitCountBar;
    engine::RefPtr<engine::Node> m_pCountDownBar;
    engine::RefPtr<engine::ControlButton> pauseControlButton;
    engine::RefPtr<engine::LabelBMFont> p_mCombStateScoreLabel;
    engine::RefPtr<engine::Sprite> m_bombSpriteName;

    engine::RefPtr<engine::LayoutAnimationManager> m_animationManager;
    engine::RefPtr<engine::Sprite> m_explosion[4];
    engine::RefPtr<engine::Sprite> m_fire[3];
    engine::RefPtr<engine::Sprite> m_barBomb;
    engine::RefPtr<engine::Animation> m_bombAnimation;
    engine::RefPtr<engine::ProgressTimer> m_hitCountBar;
    engine::RefPtr<engine::ProgressTimer> m_countDownBars[BAR_COUNT];
    engine::RefPtr<GamePause> m_pauseMenu;
    // Where and how large the layout puts the combo counter; "numfly" takes it away from there, and
    // its pulse doubles that size and comes back to it.
    engine::Point m_comboHome;
    float m_comboScale = 1;
    bool m_layerReady = false;
    bool m_entered = false;

    int m_lastTimeline = TIMELINE_NONE;
    // The total when the layout has no score label.
    int m_totalWithoutLabel = 0;

    std::deque<int> m_comboQueue;
    int m_rollFrom = 0;
    int m_rollTo = 0;
    float m_rollElapsed = 0;
    float m_rollDuration = 0;
    int m_rollState = ROLL_IDLE;
    // What "numfly" carries into the total; the counter may start a new chain while it flies.
    int m_flyingScore = 0;
    bool m_flying = false;
    bool m_addToTotalRequested = false;
    bool m_timeUpMode = false;

    float m_alarmClock = -1;
    float m_timeSinceBeep = -1;
    float m_beepInterval = 1;
    int m_speedUpMarker = -1;
    int m_lastShownSeconds = 60;

    float m_barBombClock = 0;
    float m_nextBarBombTime = 0;

    bool m_inPauseUI = false;
};

class LayerHUDLoarder : public VelLayerLoader<LayerHUD, LayerHUDLoarder> {};
