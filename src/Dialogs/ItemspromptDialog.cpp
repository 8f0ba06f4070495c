/*
 * Steps the player through the help animations of unlocked props. Opening the prompt advances the
 * profile's lock ID and loads the matching animation; confirming compares that ID with the unlock
 * progress and closes with a code for either another prompt or the main menu. The ID must
 * therefore be advanced before the press is handled.
 */
#include "Dialogs/ItemspromptDialog.h"

#include "Frontend/MenuLayer.h"
#include "Frontend/MenuStates.h"
#include "Progress/PlayerProfile.h"
#include "Shell/GameLayouts.h"
#include "Shell/SoundManager.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"

namespace {

const char* kTag = "ItemspromptDialog";

}  // namespace

const LayoutTable<ItemspromptDialog>& ItemspromptDialog::layoutTable() {
    static const LayoutTable<ItemspromptDialog> table{
        {bindMember<&ItemspromptDialog::m_changenode>("changenode")},
        {bindSelector("OnClicked", &ItemspromptDialog::clickComfirn)},
        {
            bindOperation<&ItemspromptDialog::thislayerUp>("thislayerUp"),
            bindOperation<&ItemspromptDialog::refreshDescription>("refreshDescription"),
        },
        {},
        {
            callOnCode(kBackToMainMenu, &ItemspromptDialog::backToMainMenu),
            toState(kNextPrompt, ItemsPromentState::sName),
        },
    };
    return table;
}

void ItemspromptDialog::onEnter() {
    DialogLayer::onEnter();
    // Set after the base class has entered, so the prompt starts with no follow-on pending.
    setFollowOnCode(kNothingFollows);
}

void ItemspromptDialog::thislayerUp() {
    refreshDescription();
    openWith("ItemsDetialUp");
}

void ItemspromptDialog::refreshDescription(int) {
    int step = PlayerProfile::loadlockItemID();
    const char* animation = nullptr;
    if (step <= 2) {
        // The step is saved before the layout is read, so a step whose animation cannot be loaded
        // still counts as shown. From 7 on, no animation is chosen and nothing is saved.
        PlayerProfile::SavelockItemID(3);
        animation = "ccb/Helpflash0.ccbi";
    } else if (step <= 4) {
        PlayerProfile::SavelockItemID(5);
        animation = "ccb/Helpflash1.ccbi";
    } else if (step <= 6) {
        PlayerProfile::SavelockItemID(7);
        animation = "ccb/Helpflash2.ccbi";
    }
    if (!animation || !m_changenode) return;
    engine::Node* help = GameLayouts::read(animation);
    if (!help) {
        ENGINE_LOGW(kTag, "%s could not be read: the prompt shows no help animation", animation);
        return;
    }
    engine::Size window = engine::Director::getInstance()->getWinSize();
    help->setPosition(window.width / 2, window.height / 2 + 80);
    // The tag lets clickComfirn find this node and remove it before the next step adds its own.
    help->setTag(kAnimationTag);
    m_changenode->addChild(help);
}

void ItemspromptDialog::clickComfirn(engine::Ref*) {
    int code =
        PlayerProfile::loadlockItemID() < PlayerProfile::loadUnclockItem() ? kNextPrompt : kBackToMainMenu;
    closeWith("ItemsDetialDown", code);
    if (m_changenode && m_changenode->getChildByTag(kAnimationTag))
        m_changenode->removeChildByTag(kAnimationTag, true);
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
}

void ItemspromptDialog::backToMainMenu() {
    auto* menu = MenuLayer::current();
    if (MenuDialog* rank = menu ? menu->getDialog(MENU_DIALOG_RANK) : nullptr)
        rank->runOperation("thisLayerup");
    // Requested even when there is no menu or rank dialog to raise, so the prompt does not hold up
    // the state change.
    requestState(SplashMenuState::sName);
}
