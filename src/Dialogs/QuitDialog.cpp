/*
 * Puts the quit confirmation over the menu or a round, claims touches while it is visible, and on
 * cancel picks how to carry on from whether a HUD exists and is in its pause UI.
 */
#include "Dialogs/QuitDialog.h"

#include "Game/LayerHUD.h"
#include "Shell/ButtonTouchPriority.h"
#include "Shell/SoundManager.h"
#include "engine/app/Director.h"

const LayoutTable<QuitDialog>& QuitDialog::layoutTable() {
    static const LayoutTable<QuitDialog> table{
        {},
        {
            bindSelector("confirm", &QuitDialog::clickComforn),
            bindSelector("cancel", &QuitDialog::clickCancel),
        },
        {},
        {},
        {},
    };
    return table;
}

bool QuitDialog::init() {
    if (!engine::Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void QuitDialog::onEnter() {
    setTouchPriorityOfButtonsBelow(this, kButtonTouchPriority);
    engine::Layer::onEnter();
}

// Claiming the touch, together with the swallowing set in init, keeps it from layers of later
// priority; a hidden dialog lets it through.
bool QuitDialog::ccTouchBegan(engine::Touch*) {
    return isVisible();
}

void QuitDialog::clickComforn(engine::Ref*) {
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    engine::Director::getInstance()->end();
}

void QuitDialog::clickCancel(engine::Ref*) {
    // Removal from the parent may drop the last other reference, so this one holds the object
    // until the method returns.
    engine::RefPtr<QuitDialog> keepAlive(this);
    LayerHUD* hud = LayerHUD::current();
    removeFromParentAndCleanup(true);
    if (hud && hud->getIsInPauseUI()) return;  // the round stays paused under its pause menu
    if (hud) {
        // The round runs on, its board touchable again (a return from the background had switched it
        // off).
        hud->showPauseMenu(false);
        return;
    }
    // Reached only when there is no current HUD, so music and director are resumed directly here.
    SoundManager::getInstance()->resumeBGMusic();
    engine::Director::getInstance()->resume();
}
