#pragma once
// The menu scene. It owns the menu's state machine and its thirteen states, builds the main menu layer
// (which builds every dialog), and runs the menu's per-frame work: the machine, the regeneration of
// lives, the host hand-over and the periodic re-post of the best score. Which state comes first is the
// entry, set by whoever switches to the menu just before the switch. A fresh scene, machine and set of
// dialogs is built on every visit.
#include "Frontend/FSM.h"
#include "Frontend/MenuStates.h"
#include "Progress/CoinManager.h"
#include "engine/scene/Scene.h"

class FrontendManager : public engine::Scene {
public:
    // Fixed to int: an entry outside the table is a real input (the menu then keeps no state).
    enum FrontendEntry : int {
        ENTRY_VERSION_CHECK = 0,
        ENTRY_MY_SCORE = 1,
        ENTRY_PURCHASE_LIFE = 2,
        ENTRY_SPLASH_MENU = 3,
    };
    static constexpr float kScorePostInterval = 10.0f;

    static void setEntry(FrontendEntry entry) { sFrontendEntry = entry; }
    static FrontendEntry getEntry() { return sFrontendEntry; }

    static FrontendManager* create();
    // The menu scene when it is the scene registry's current scene; null when another scene is.
    static FrontendManager* current();
    // DelayTransitionTo on the current menu scene's state machine: safe while a state's update runs.
    static void requestStateLater(const char* stateName);
    ~FrontendManager() override;
    bool init() override;
    void handleEntry();
    void update(float dt) override;

    FSM* getFSM() { return &m_fsm; }
    CoinManager* getCoinManager() { return &m_coinManager; }
    float getScorePostTimer() const { return m_scorePostTimer; }

private:
    FrontendManager();
    void addStates();
    void postBestScore();

    static inline FrontendEntry sFrontendEntry = ENTRY_VERSION_CHECK;

    FSM m_fsm;
    VersionCheckState m_versionCheckState;
    DailyLoginState m_dailyLoginState;
    BuyPropState m_buyPropState;
    ItemsDetialState m_itemsDetailState;
    SplashMenuState m_splashMenuState;
    MyScoreMenuState m_myScoreMenuState;
    LevelUpState m_levelUpState;
    AchievementState m_achievementState;
    PurchaseCoinState m_purchaseCoinState;
    PurchaseLifeState m_purchaseLifeState;
    SettingsState m_settingsState;
    GetLifeState m_getLifeState;
    ItemsPromentState m_itemsPromptState;
    CoinManager m_coinManager;
    float m_scorePostTimer = 0;
};
