/*
 * Shows one prop's description and returns to the shop when confirmed. The button closes the
 * dialog with kBackToShop, which the layout table turns into a request for the shop's state. The
 * text is not loaded on opening, so refreshDescription has to run before thislayerUp.
 */
#include "Dialogs/ItemsDetialDialog.h"

#include <string>

#include "Dialogs/BuyPropLayer.h"
#include "Frontend/MenuStates.h"
#include "Progress/PlayerProfile.h"
#include "Shell/SoundManager.h"
#include "Shell/TextManager.h"

const LayoutTable<ItemsDetialDialog>& ItemsDetialDialog::layoutTable() {
    static const LayoutTable<ItemsDetialDialog> table{
        {bindMember<&ItemsDetialDialog::m_description>("Description")},
        {bindSelector("OnClicked", &ItemsDetialDialog::clickComfirn)},
        {
            bindOperation<&ItemsDetialDialog::thislayerUp>("thislayerUp"),
            bindOperation<&ItemsDetialDialog::thisLayerDownAndBuyPropUp>("thisLayerDownAndBuyPropUp"),
            bindOperation<&ItemsDetialDialog::refreshDescription>("refreshDescription"),
        },
        {},
        {toState(kBackToShop, BuyPropState::sName)},
    };
    return table;
}

void ItemsDetialDialog::thislayerUp() {
    openWith("ItemsDetialUp");
}

void ItemsDetialDialog::thisLayerDownAndBuyPropUp() {
    closeWith("ItemsDetialDown", kBackToShop);
}

void ItemsDetialDialog::refreshDescription(int row) {
    float price = 0;
    // The price is read only because readProp fills both values. If the read fails, the label
    // keeps its previous text.
    std::string introduction;
    // Each row's detail describes the prop that row sells.
    if (!BuyPropLayer::readProp(row, PlayerProfile::loadLevel(), price, introduction)) return;
    // The introduction goes through TextManager before it is shown, not straight to the label.
    if (m_description) m_description->setString(TextManager::getText(introduction));
}

void ItemsDetialDialog::clickComfirn(engine::Ref*) {
    thisLayerDownAndBuyPropUp();
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
}
