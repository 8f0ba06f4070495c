/*
 * Builds the menu scene and drives it frame by frame. Creation registers the states, builds the
 * menu layer, posts the achievements and a best score above zero, then enters the state picked by
 * the static entry value. Each update runs the state machine first, then the lives and the host
 * bridge, and counts time towards the next score post.
 */
#include "Frontend/FrontendManager.h"

#include <new>

#include "Frontend/FrontendHost.h"
#include "Progress/AchievementManager.h"
#include "Progress/LifeManager.h"
#include "Progress/PlayerProfile.h"
#include "Shell/LayerManager.h"
#include "Shell/SceneManager.h"

FrontendManager::FrontendManager() : m_fsm(this) {}

FrontendManager* FrontendManager::current() {
    return dynamic_cast<FrontendManager*>(SceneManager::getInstance()->getCurrentScene());
}

void FrontendManager::requestStateLater(const char* stateName) {
    // While another scene is current the request is dropped; it is not kept for the next menu
    // visit.
    if (FrontendManager* scene = current()) scene->getFSM()->DelayTransitionTo(stateName);
}

FrontendManager* FrontendManager::create() {
    auto* scene = new (std::nothrow) FrontendManager();
    if (!scene) return nullptr;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

FrontendManager::~FrontendManager() {
    // The layer and its dialogs go before the states they may still reach.
    LayerManager::getInstance()->removeLayer(LAYER_MAIN_MENU);
}

bool FrontendManager::init() {
    engine::Scene::init();
    scheduleUpdate();
    addStates();
    // Before the entry: every state's DoENTER reaches its dialog through this layer.
    LayerManager::getInstance()->createLayer(LAYER_MAIN_MENU, this, 1);
    AchievementManager::getInstance()->postAllAchievements();
    int best = PlayerProfile::loadHighestScore();
    if (best > 0) FrontendHost::callPostMyScore(best);
    handleEntry();
    return true;
}

void FrontendManager::addStates() {
    FSMState* const states[] = {
        &m_versionCheckState, &m_dailyLoginState,   &m_buyPropState,  &m_itemsDetailState,
        &m_splashMenuState,   &m_myScoreMenuState,  &m_levelUpState,  &m_achievementState,
        &m_purchaseCoinState, &m_purchaseLifeState, &m_settingsState, &m_getLifeState,
        &m_itemsPromptState,
    };
    // None becomes current here, so the entry transition enters its state without a DoEXIT before
    // it. It must run after this loop, because the machine ignores names it does not hold.
    for (FSMState* state : states) m_fsm.AddState(state, false);
}

void FrontendManager::handleEntry() {
    switch (sFrontendEntry) {
        case ENTRY_VERSION_CHECK: m_fsm.TransitionTo(VersionCheckState::sName); break;
        case ENTRY_MY_SCORE: m_fsm.TransitionTo(MyScoreMenuState::sName); break;
        case ENTRY_PURCHASE_LIFE: m_fsm.TransitionTo(PurchaseLifeState::sName); break;
        case ENTRY_SPLASH_MENU: m_fsm.TransitionTo(SplashMenuState::sName); break;
        default: break;  // no state: the menu shows no dialog
    }
}

void FrontendManager::update(float dt) {
    m_fsm.Update(dt);
    LifeManager::getInstance()->update(dt);
    FrontendHost::callUpdate();
    m_scorePostTimer += dt;
    if (m_scorePostTimer >= kScorePostInterval) {
        // Restarts from zero instead of subtracting the interval, so one long step of 25 causes a
        // single check, not two.
        m_scorePostTimer = 0;
        // Retried until the host confirms that the best score reached the portal.
        if (!PlayerProfile::loadPostHighestScoreStatus()) postBestScore();
    }
}

// With a best score of 0 no score is posted, but the achievements still are.
void FrontendManager::postBestScore() {
    int best = PlayerProfile::loadHighestScore();
    if (best > 0) FrontendHost::callPostMyScore(best);
    AchievementManager::getInstance()->postAllAchievements();
}
