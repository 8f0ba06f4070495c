#include "Frontend/VersionCheckState.h"

#include "Frontend/DailyLoginState.h"
#include "Frontend/FrontendHost.h"
#include "Frontend/FrontendManager.h"
#include "Frontend/MenuDialog.h"
#include "Frontend/MenuDialogState.h"
#include "Frontend/MenuLayer.h"
#include "Progress/LevelManager.h"
#include "Progress/LifeManager.h"
#include "Progress/PlayerProfile.h"
#include "Shell/SoundManager.h"

const char* const VersionCheckState::sName = "VersionCheckState";

void VersionCheckState::Update(const float&) {
    if (m_done) return;
    m_done = true;
    check();
}

void VersionCheckState::check() {
    if (PlayerProfile::loadAwardVersion() > kLastUnrewardedVersion) {
        FrontendManager::requestStateLater(DailyLoginState::sName);
        return;
    }
    FrontendHost::callGetMacAddress();
    PlayerProfile::saveCoins(kStartingCoins);
    PlayerProfile::clearAllData();
    PlayerProfile::saveLastAwardVersion(kAwardedVersion);
    MenuLayer* layer = MenuLayer::current();
    reloadProgress(layer);
    bool shown = layer && layer->loadVersionLayer();
    if (layer) {
        layer->refreshCoin();
        layer->refreshLevel();
        layer->refreshEXP(false);
        layer->refreshLives();
    }
    // The dialog's close button moves the menu on; without the dialog the launch must not stop here.
    if (!shown) FrontendManager::requestStateLater(DailyLoginState::sName);
}

void VersionCheckState::reloadProgress(MenuLayer* layer) {
    // The managers keep in-memory copies of what the reset has just rewritten; left alone they would
    // write the old level and lives back at their next change. They are rebuilt from the store. The
    // menu layer is the one subscriber of the lives manager at this point of the launch, and it must
    // keep hearing of regenerated lives.
    LifeManager::destroyInstance();
    LevelManager::destroyInstance();
    if (layer)
        LifeManager::getInstance()->subscribeEvent(LifeManager::Event_NEW_FREE_LIFE,
                                                   EventSubscriber(layer, &MenuLayer::onGetNewFreeLife));
    SoundManager::getInstance()->mute(PlayerProfile::loadSoundMute());
}
