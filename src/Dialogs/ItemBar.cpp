/*
 * Hands out the unlocked props one press at a time and takes the cover down when none is left. The
 * profile's show ID holds the progress between presses: it moves to 3, 5 and 7 as the gifts are
 * given, and a gift is due only while it is below the unlock progress. After a gift the bar either
 * asks its parent cover for the next notice or closes it and makes the shop and menu buttons
 * touchable again.
 */
#include "Dialogs/ItemBar.h"

#include "Dialogs/BuyPropLayer.h"
#include "Frontend/MenuLayer.h"
#include "Progress/PlayerProfile.h"
#include "Shell/SoundManager.h"

const LayoutTable<ItemBar>& ItemBar::layoutTable() {
    static const LayoutTable<ItemBar> table{
        {
            bindMember<&ItemBar::m_icon>("SpriteIcon"),
            bindMember<&ItemBar::m_number>("ItemNumber"),
            bindMember<&ItemBar::m_description>("Itemdescription"),
            bindMember<&ItemBar::m_price>("ItemPrice"),
        },
        {bindSelector("BtnGetItem", &ItemBar::clickComforn)},
        {},
        {},
        {},
    };
    return table;
}

void ItemBar::onEnter() {
    // Before the children enter, so that the buttons inside are asked before the layer itself.
    setTouchEnabled(true);
    LayoutBoundLayer::onEnter();
}

void ItemBar::clickComforn(engine::Ref*) {
    int unlocked = PlayerProfile::loadUnclockItem();
    auto* menu = MenuLayer::current();
    BuyPropLayer* shop = menu ? menu->getBuyPropLayer() : nullptr;
    auto* cover = dynamic_cast<Cover*>(getParent());

    // Each step gives its prop once and announces the next one when the progress allows it.
    int shown = PlayerProfile::loadShowItemID();
    if (shown <= 2 && shown < unlocked) {
        // With show ID 2 and unlock progress 4, the first press saves 3, gives ten and announces
        // the next prop, since 3 is still below 4. The second press saves 5, gives the next ten
        // and closes, since 5 is not.
        PlayerProfile::SaveShowItemID(3);
        PlayerProfile::SaveTimeItems(PlayerProfile::loadTimeItems() + kGift);
        if (shop) shop->refreshCount(2);
        shown = 3;
        // This is the same test as the next block's. Returning when it holds keeps one press from
        // giving two props.
        if (shown <= 4 && shown < unlocked) {
            if (cover) cover->Item3Unclocked();
            return;
        }
    }
    if (shown <= 4 && shown < unlocked) {
        PlayerProfile::SaveShowItemID(5);
        PlayerProfile::SaveSmallChangeColor(PlayerProfile::loadSmallChangeColor() + kGift);
        if (shop) shop->refreshCount(3);
        shown = 5;
        if (shown <= 6 && shown < unlocked) {
            if (cover) cover->Item4Unclocked();
            return;
        }
    }
    if (shown <= 6 && shown < unlocked) {
        PlayerProfile::SaveShowItemID(7);
        PlayerProfile::SaveBigChangeColor(PlayerProfile::loadBigChangeColor() + kGift);
        if (shop) shop->refreshCount(4);
    }
    // Reached when nothing more is due, whether or not this press gave a gift.
    closeCover();
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
}

void ItemBar::closeCover() {
    // The press that got us here is still being delivered by our own button: stay alive to its end.
    retain();
    autorelease();
    // Must follow the retain above, because removing the cover can drop the last other reference
    // to this bar.
    if (engine::Node* cover = getParent()) cover->removeFromParentAndCleanup(true);
    MenuLayer* menu = MenuLayer::current();
    if (BuyPropLayer* shop = menu ? menu->getBuyPropLayer() : nullptr) {
        // Shop rows count from 1, so the loop includes kRows.
        for (int row = 1; row <= BuyPropLayer::kRows; ++row) {
            if (engine::ControlButton* detail = shop->getDetailButton(row)) detail->setTouchEnabled(true);
            if (engine::ControlButton* buy = shop->getBuyButton(row)) buy->setTouchEnabled(true);
        }
        if (engine::ControlButton* close = shop->getCloseButton()) close->setTouchEnabled(true);
        if (engine::ControlButton* play = shop->getPlayButton()) play->setTouchEnabled(true);
    }
    if (menu) {
        if (engine::ControlButton* coin = menu->getBuyCoinButton()) coin->setTouchEnabled(true);
        if (engine::ControlButton* life = menu->getBuyLifeButton()) life->setTouchEnabled(true);
    }
}
