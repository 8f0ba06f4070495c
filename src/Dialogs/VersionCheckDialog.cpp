/*
 * Plays the gift dialog as a chain: entering the scene starts the opening timeline, either button
 * pays and starts the closing one, and the end of that timeline reaches continueToDailyBonus
 * through the code kContinue. The last link needs a manager handed over with setAnimationManager,
 * because the completion callback is registered there.
 */
#include "Dialogs/VersionCheckDialog.h"

#include <string>

#include "Frontend/DailyLoginState.h"
#include "Frontend/MenuLayer.h"
#include "Progress/LifeManager.h"
#include "Shell/SoundManager.h"

const LayoutTable<VersionCheckDialog>& VersionCheckDialog::layoutTable() {
    static const LayoutTable<VersionCheckDialog> table{
        {bindMember<&VersionCheckDialog::m_lifeNum>("LifeNum")},
        {
            bindSelector("BtnPurcharseLifeClearing", &VersionCheckDialog::clicledClose),
            bindSelector("BtnPurcharseClearingcomfrn", &VersionCheckDialog::clicledClose),
        },
        {bindOperation<&VersionCheckDialog::thisLayerUp>("thisLayerUp")},
        {},
        {callOnCode(kContinue, &VersionCheckDialog::continueToDailyBonus)},
    };
    return table;
}

void VersionCheckDialog::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    if (m_lifeNum) m_lifeNum->setString(std::to_string(kGiftLives));
}

void VersionCheckDialog::onEnter() {
    DialogLayer::onEnter();
    setFollowOnCode(kNothingFollows);
    thisLayerUp();
}

void VersionCheckDialog::thisLayerUp() {
    openWith("ClearingUp");
}

void VersionCheckDialog::clicledClose(engine::Ref*) {
    if (m_giftPaid) return;
    m_giftPaid = true;
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    LifeManager::getInstance()->addLife(kGiftLives);
    if (auto* menu = dynamic_cast<MenuLayer*>(getParent())) menu->refreshLives();
    closeWith("ClearingDown", kContinue);
}

void VersionCheckDialog::continueToDailyBonus() {
    // Deferred: the menu may be in the middle of its machine's update.
    removeFromParentAndCleanup(true);
    // Static, and it finds the scene through SceneManager, so it needs neither the parent just
    // left nor any member of a dialog whose last reference the removal may have dropped.
    requestStateLater(DailyLoginState::sName);
}
