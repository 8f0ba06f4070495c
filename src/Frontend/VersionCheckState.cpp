#include "Frontend/VersionCheckState.h"

#include "Frontend/DailyLoginState.h"
#include "Frontend/Dialogs/Dialog.h"
#include "Frontend/FrontendHost.h"
#include "Frontend/MenuDialogState.h"
#include "Frontend/MenuLayer.h"
#include "Progress/PlayerProfile.h"

const char* const VersionCheckState::sName = "VersionCheckState";

void VersionCheckState::Update(const float&) {
    if (m_done) return;
    m_done = true;
    check();
}

void VersionCheckState::check() {
    if (PlayerProfile::loadAwardVersion() > kLastUnrewardedVersion) {
        Dialog::requestStateLater(DailyLoginState::sName);
        return;
    }
    FrontendHost::callGetMacAddress();
    PlayerProfile::saveCoins(kStartingCoins);
    PlayerProfile::clearAllData();
    PlayerProfile::saveLastAwardVersion(kAwardedVersion);
    MenuLayer* layer = MenuDialogState::menuLayer();
    bool shown = layer && layer->loadVersionLayer();
    if (layer) layer->refreshCoin();
    // The dialog's close button moves the menu on; without the dialog the launch must not stop here.
    if (!shown) Dialog::requestStateLater(DailyLoginState::sName);
}
