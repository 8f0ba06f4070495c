/*
 * Shows one of seven day pictures for a login gift and, when the confirm button is pressed, adds
 * that gift to a stored prop stock or to the lives. The day handed to DialyLayerRefresh is the one
 * the later press pays, so that operation has to run before the button is used. The follow-on
 * table is empty and no timeline is started, so the handler itself removes the dialog and asks for
 * the next menu state.
 */
#include "Dialogs/DailyLoginDialog.h"

#include "Frontend/MenuLayer.h"
#include "Frontend/MenuStates.h"
#include "Progress/LifeManager.h"
#include "Progress/PlayerProfile.h"
#include "Progress/getRewardConfig.h"
#include "Shell/SoundManager.h"
#include "engine/base/Log.h"

const LayoutTable<DailyLoginDialog>& DailyLoginDialog::layoutTable() {
    static const LayoutTable<DailyLoginDialog> table{
        {
            bindMemberAt<&DailyLoginDialog::m_dayPictures, 0>("SpriteFristDay"),
            bindMemberAt<&DailyLoginDialog::m_dayPictures, 1>("SpriteSecondDay"),
            bindMemberAt<&DailyLoginDialog::m_dayPictures, 2>("SpriteThirdDay"),
            bindMemberAt<&DailyLoginDialog::m_dayPictures, 3>("SpriteForthDay"),
            bindMemberAt<&DailyLoginDialog::m_dayPictures, 4>("SpriteFifthDay"),
            bindMemberAt<&DailyLoginDialog::m_dayPictures, 5>("SpriteSixthDay"),
            bindMemberAt<&DailyLoginDialog::m_dayPictures, 6>("SpriteSeventhDay"),
        },
        {bindSelector("btnClickedget", &DailyLoginDialog::clickComfirn)},
        {bindOperation<&DailyLoginDialog::DialyLayerRefresh>("DialyLayerRefresh")},
        {},
        {},
    };
    return table;
}

// A picture the layout lacks is skipped. All stay hidden until DialyLayerRefresh picks one.
void DailyLoginDialog::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    for (engine::RefPtr<engine::Sprite>& picture : m_dayPictures)
        if (picture) picture->setVisible(false);
    PlayerProfile::SavePlaygameCount(0);
}

void DailyLoginDialog::DialyLayerRefresh(int day) {
    m_day = day;
    // Day 3 shows only the picture at index 2. Day 9 hides all seven, yet m_day still becomes 9.
    for (int d = 1; d <= kDays; ++d)
        if (engine::Sprite* picture = getDayPicture(d)) picture->setVisible(d == day);
}

void DailyLoginDialog::getRewardrefresh(int day) {
    getRewardConfig* table = getRewardConfig::getInstance();
    if (!table) {
        ENGINE_LOGE("DailyLoginDialog", "no daily reward table; the gift of day %d is not paid", day);
        return;
    }
    // The table counts from 0: day 1 reads id 0, day 7 reads id 6.
    const getRewardData gift = table->getRewardbyId(static_cast<short>(day - 1));
    switch (gift.Type) {
        case kGiftDoubleScore:
            PlayerProfile::SaveDoubleScoreItems(PlayerProfile::loadDoubleScoreItems() + gift.Number);
            break;
        case kGiftTime: PlayerProfile::SaveTimeItems(PlayerProfile::loadTimeItems() + gift.Number); break;
        case kGiftSmallChangeColor:
            PlayerProfile::SaveSmallChangeColor(PlayerProfile::loadSmallChangeColor() + gift.Number);
            break;
        case kGiftBigChangeColor:
            PlayerProfile::SaveBigChangeColor(PlayerProfile::loadBigChangeColor() + gift.Number);
            break;
        case kGiftLives:
            LifeManager::getInstance()->addLife(gift.Number);
            // The life is added whatever the parent is; only the redraw of the count needs a
            // MenuLayer above the dialog.
            if (auto* menu = dynamic_cast<MenuLayer*>(getParent())) menu->refreshLives();
            break;
        default: break;
    }
}

void DailyLoginDialog::clickComfirn(engine::Ref*) {
    // The menu layer keeps its dialogs, but nothing else must decide when this one goes.
    engine::RefPtr<DailyLoginDialog> keep(this);
    // Paying comes before the removal because the lives branch finds the menu through getParent().
    getRewardrefresh(m_day);
    removeFromParentAndCleanup(true);
    // Once removed, the dialog has no parents for requestState to climb, so the request goes
    // through the scene registry.
    requestStateLater(SplashMenuState::sName);
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
}
