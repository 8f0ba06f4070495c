#include "Dialogs/ItemFristUnclockDialog.h"

#include <cstdio>
#include <string>

#include "Dialogs/BuyPropLayer.h"
#include "Progress/DeblockingConfig.h"
#include "Progress/PlayerProfile.h"
#include "Shell/TextManager.h"
#include "engine/resource/FileUtils.h"

namespace {

struct NoticeStep {
    int unlockRecord;
    const char* displayName;
    int shopRow;  // whose prop data prices the gift
    const char* timeline;
};

// The names are the ones players know the props by in the notices, as they always read.
const NoticeStep kSteps[] = {
    {0, "HOUR GLASS", 2, "Item2Unclock"},
    {1, "PAINT BURKET", 3, "Item3Unclock"},
    {2, "ANGLE PIGGY", 4, "Item4Unclock"},
};

const char* kIconFolder = "img/buyprop/";

}  // namespace

const LayoutTable<ItemFristUnclockDialog>& ItemFristUnclockDialog::layoutTable() {
    static const LayoutTable<ItemFristUnclockDialog> table{
        {bindMember<&ItemFristUnclockDialog::m_itemBar>("ItemsBar")}, {}, {}, {}, {}};
    return table;
}

engine::LayoutAnimationManager* ItemFristUnclockDialog::getAnimationManager() const {
    if (m_animationManager) return m_animationManager.get();
    return dynamic_cast<engine::LayoutAnimationManager*>(getUserObject());
}

void ItemFristUnclockDialog::onEnter() {
    // Before the children enter, so that the buttons inside are asked before the layer itself.
    setTouchEnabled(true);
    LayoutBoundLayer::onEnter();
    int shown = PlayerProfile::loadShowItemID();
    if (shown <= 2) {
        Item2Unclocked();
    } else if (shown <= 4) {
        Item3Unclocked();
    } else if (shown <= 6) {
        Item4Unclocked();
    }
}

bool ItemFristUnclockDialog::ccTouchBegan(engine::Touch* touch) {
    // Modal where it stands: what lies beneath the cover is not to be pressed until the gift is taken.
    // A cover that is off screen with the dialog that holds it leaves the screen alone.
    if (!touch || !isVisibleInTree()) return false;
    engine::Point local = convertToNodeSpace(touch->getLocation());
    const engine::Size& size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

void ItemFristUnclockDialog::Item2Unclocked() {
    showStep(0);
}

void ItemFristUnclockDialog::Item3Unclocked() {
    showStep(1);
}

void ItemFristUnclockDialog::Item4Unclocked() {
    showStep(2);
}

void ItemFristUnclockDialog::showStep(int step) {
    const NoticeStep& notice = kSteps[step];
    DeblockingConfig* unlocks = DeblockingConfig::getInstance();
    DeblockingDataStruct record = unlocks ? unlocks->findObject(notice.unlockRecord) : DeblockingDataStruct();
    if (m_itemBar) {
        if (engine::LabelTTF* name = m_itemBar->getDescriptionLabel())
            name->setString(TextManager::getText(notice.displayName));
        float price = 0;
        std::string unused;
        if (BuyPropLayer::readProp(notice.shopRow, PlayerProfile::loadLevel(), price, unused)) {
            if (engine::LabelTTF* label = m_itemBar->getPriceLabel()) {
                char text[32];
                std::snprintf(text, sizeof text, "%.0f", static_cast<double>(price));
                label->setString(text);
            }
        }
        std::string picture = kIconFolder + record.pictureName;
        engine::Sprite* icon = m_itemBar->getIcon();
        if (icon && !record.pictureName.empty() && engine::FileUtils::getInstance()->isFileExist(picture))
            if (engine::Sprite* loaded = engine::Sprite::create(picture))
                icon->setSpriteFrame(loaded->getSpriteFrame());
    }
    if (engine::LayoutAnimationManager* manager = getAnimationManager())
        manager->runAnimationsForSequenceNamed(notice.timeline);
}
