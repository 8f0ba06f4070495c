/*
 * Flies one heart off the menu's life display and then has the rank dialog begin the round.
 * PlayAction picks the heart from the life count and closes with kStartRound; the layout table
 * routes that code to startRound, which calls the rank dialog and hides the hearts again. With no
 * lives left the flight is skipped and the rank dialog is called at once.
 */
#include "Dialogs/HeartDialog.h"

#include <cstdio>
#include <string>

#include "Frontend/MenuLayer.h"
#include "Progress/LifeManager.h"
#include "Progress/PlayerProfile.h"
#include "engine/base/Log.h"

namespace {

const char* kTag = "HeartDialog";

// The rank dialog takes the life and switches to the round.
void completeOnRankDialog() {
    MenuLayer* menu = MenuLayer::current();
    auto* rank = menu ? dynamic_cast<Dialog*>(menu->getChildByTag(HeartDialog::kRankDialogTag)) : nullptr;
    // A missing menu, a missing rank dialog and a failed operation all end in the same warning,
    // and no round starts from here.
    if (!rank || !rank->runOperation("completeAnimatioin"))
        ENGINE_LOGW(kTag, "no rank dialog to start the round");
}

}  // namespace

const LayoutTable<HeartDialog>& HeartDialog::layoutTable() {
    static const LayoutTable<HeartDialog> table{
        {
            bindMemberAt<&HeartDialog::m_hearts, 0>("Life0"),
            bindMemberAt<&HeartDialog::m_hearts, 1>("Life1"),
            bindMemberAt<&HeartDialog::m_hearts, 2>("Life2"),
            bindMemberAt<&HeartDialog::m_hearts, 3>("Life3"),
            bindMemberAt<&HeartDialog::m_hearts, 4>("Life4"),
        },
        {},
        {bindOperation<&HeartDialog::PlayAction>("PlayAction")},
        {},
        {callOnCode(kStartRound, &HeartDialog::startRound)},
    };
    return table;
}

void HeartDialog::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    hideHearts();
}

void HeartDialog::hideHearts() {
    for (auto& heart : m_hearts)
        if (heart) heart->setVisible(false);
}

void HeartDialog::PlayAction() {
    engine::LayoutAnimationManager* manager = getAnimationManager();
    // Handed over means our completion is registered with it; the reader's own would never call back.
    if (!manager || manager->getAnimationCompletedCallbackTarget() != this) {
        ENGINE_LOGW(kTag, "no animation manager handed over: the heart does not fly");
        return;
    }
    int lives = LifeManager::getInstance()->getLifeCount();
    if (lives <= 0) {
        completeOnRankDialog();
        return;
    }
    MenuLayer* menu = MenuLayer::current();
    // Slots count from 0 and stop at the last heart: 3 lives give slot 2 and the timeline
    // "Life2Ani", 8 lives give slot 4 and "Life4Ani".
    int slot = lives > kHearts ? kHearts - 1 : lives - 1;
    if (m_hearts[slot]) m_hearts[slot]->setVisible(true);
    if (lives <= kHearts) {
        if (engine::Sprite* icon = menu ? menu->getLifeIcon(slot) : nullptr) icon->setVisible(false);
    } else if (engine::LabelTTF* extra = menu ? menu->getLifeLabel() : nullptr) {
        // The lives beyond five that remain once this round's life is taken.
        char text[16];
        // Five lives have icons and one is about to be spent, so a stored count of 8 reads "+2".
        std::snprintf(text, sizeof text, "+%d", PlayerProfile::loadLives() - 6);
        extra->setString(text);
    }
    closeWith(("Life" + std::to_string(slot) + "Ani").c_str(), kStartRound);
}

void HeartDialog::startRound() {
    completeOnRankDialog();
    hideHearts();
}
