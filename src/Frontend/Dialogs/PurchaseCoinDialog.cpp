/*
 * Fills the coin shop from the coin-pack table, passes the pressed pack's product key to the host
 * and credits coins when the host's event comes in. One index from 0 to 3 links a pack's labels,
 * its button's tag and its product key. Crediting is independent of the press: buyItemCoin keeps
 * no record, and onGetCoin takes the amount from the event alone. Both closings leave through the
 * follow-on table, to the main menu or to the life shop.
 */
#include "Frontend/Dialogs/PurchaseCoinDialog.h"

#include <cstdio>

#include "Frontend/FrontendManager.h"
#include "Frontend/MenuLayer.h"
#include "Frontend/MenuStates.h"
#include "Platform/CoinPacks.h"
#include "Platform/Communication.h"
#include "Progress/CoinDataConfig.h"
#include "Progress/PlayerProfile.h"
#include "Shell/SoundManager.h"
#include "Shell/TextManager.h"
#include "engine/base/Log.h"

namespace {

const char* kTag = "PurchaseCoinDialog";

// Callers count packs from 1 and the arrays from 0: pack 4 reads slot 3, while 0 and 5 are refused
// and the getters return null.
bool isPack(int pack) {
    return pack >= 1 && pack <= PurchaseCoinDialog::kPacks;
}

}  // namespace

const LayoutTable<PurchaseCoinDialog>& PurchaseCoinDialog::layoutTable() {
    // Slot 0 of m_extras has no entry, so it stays null and users of that array must check for it.
    // The four buy selectors share one handler, which tells the packs apart by the button's tag.
    static const LayoutTable<PurchaseCoinDialog> table{
        {
            bindMemberAt<&PurchaseCoinDialog::m_coins, 0>("coin60number"),
            bindMemberAt<&PurchaseCoinDialog::m_coins, 1>("coin300number"),
            bindMemberAt<&PurchaseCoinDialog::m_coins, 2>("coin1200number"),
            bindMemberAt<&PurchaseCoinDialog::m_coins, 3>("coin3000number"),
            bindMemberAt<&PurchaseCoinDialog::m_prices, 0>("coin60price"),
            bindMemberAt<&PurchaseCoinDialog::m_prices, 1>("coin300price"),
            bindMemberAt<&PurchaseCoinDialog::m_prices, 2>("coin1200price"),
            bindMemberAt<&PurchaseCoinDialog::m_prices, 3>("coin3000price"),
            bindMemberAt<&PurchaseCoinDialog::m_extras, 1>("coin300Description"),
            bindMemberAt<&PurchaseCoinDialog::m_extras, 2>("coin1200Description"),
            bindMemberAt<&PurchaseCoinDialog::m_extras, 3>("coin3000Description"),
            bindMemberAt<&PurchaseCoinDialog::m_buyButtons, 0>("BuyFiveCoin"),
            bindMemberAt<&PurchaseCoinDialog::m_buyButtons, 1>("BuyTenCoin"),
            bindMemberAt<&PurchaseCoinDialog::m_buyButtons, 2>("BuyFifteenCoin"),
            bindMemberAt<&PurchaseCoinDialog::m_buyButtons, 3>("BuyTweentyCoin"),
        },
        {
            bindSelector("BtnBuyLayerClose", &PurchaseCoinDialog::buyLayerClose),
            bindSelector("BtnBuyLayerFiveGold", &PurchaseCoinDialog::buyItemCoin),
            bindSelector("BtnBuyLayerTenGold", &PurchaseCoinDialog::buyItemCoin),
            bindSelector("BtnBuyLayerFifteenGold", &PurchaseCoinDialog::buyItemCoin),
            bindSelector("BtnBuyLayerTwentyGold", &PurchaseCoinDialog::buyItemCoin),
        },
        {
            bindOperation<&PurchaseCoinDialog::ThisBuyCoinLayerUp>("ThisBuyCoinLayerUp"),
            bindOperation<&PurchaseCoinDialog::thisLayerDownAndLLifeUp>("thisLayerDownAndLLifeUp"),
        },
        {},
        {
            toState(kToMainMenu, SplashMenuState::sName),
            toState(kToLifeShop, PurchaseLifeState::sName),
        },
    };
    return table;
}

PurchaseCoinDialog::PurchaseCoinDialog() {
    Communication::getInstance()->subscribeEvent(Communication::Event_On_Get_Item,
                                                 EventSubscriber(this, &PurchaseCoinDialog::onGetCoin));
}

PurchaseCoinDialog::~PurchaseCoinDialog() {
    // Undoes the constructor's subscription, with the same event and the same method; change the
    // two together, or the event could still be sent to a destroyed dialog.
    Communication::getInstance()->unsubscribeEvent(Communication::Event_On_Get_Item,
                                                   EventSubscriber(this, &PurchaseCoinDialog::onGetCoin));
}

void PurchaseCoinDialog::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    CoinDataConfig* packs = CoinDataConfig::getInstance();
    if (!packs) ENGINE_LOGE(kTag, "the coin-pack table cannot be read: the packs show no texts");
    // Each label is checked by itself, so a layout lacking one still gets the others filled.
    for (int i = 0; i < kPacks; ++i) {
        if (packs) {
            Coindata pack = packs->findObject(i);
            // The table's texts are English; the dictionary of the player's language translates them.
            if (m_coins[i]) m_coins[i]->setString(TextManager::getText(pack.BaseValueDescription));
            if (m_prices[i]) m_prices[i]->setString(TextManager::getText(pack.DollarDescription));
            if (m_extras[i]) m_extras[i]->setString(TextManager::getText(pack.ExtraValueDescription));
        }
        // Stands outside the check for the table, so the packs can be bought even when their texts
        // cannot be read. The tag is the array index, not the pack number: pack 3's button gets
        // tag 2, which buyItemCoin uses to pick the product key.
        if (m_buyButtons[i]) m_buyButtons[i]->setTag(i);
    }
}

void PurchaseCoinDialog::onEnter() {
    DialogLayer::onEnter();
    // A dialog nobody handed a manager plays the reader's own, which calls back nothing.
    if (getAnimationManager() && getAnimationManager()->getAnimationCompletedCallbackTarget() != this)
        setFollowOnCode(kNothingFollows);
}

engine::LabelTTF* PurchaseCoinDialog::getCoinsLabel(int pack) const {
    return isPack(pack) ? m_coins[pack - 1].get() : nullptr;
}

engine::LabelTTF* PurchaseCoinDialog::getPriceLabel(int pack) const {
    return isPack(pack) ? m_prices[pack - 1].get() : nullptr;
}

engine::LabelTTF* PurchaseCoinDialog::getExtraLabel(int pack) const {
    return isPack(pack) ? m_extras[pack - 1].get() : nullptr;
}

engine::ControlButton* PurchaseCoinDialog::getBuyButton(int pack) const {
    return isPack(pack) ? m_buyButtons[pack - 1].get() : nullptr;
}

void PurchaseCoinDialog::ThisBuyCoinLayerUp() {
    openWith("BuyLayerUp");
}

void PurchaseCoinDialog::thisLayerDownAndLLifeUp() {
    // When the timeline completes, code 2 matches the table's second follow-on entry, and
    // requestState switches to PurchaseLifeState through the dialog's parents.
    closeWith("BuyLayerDown", kToLifeShop);
}

void PurchaseCoinDialog::buyItemCoin(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    // A sender that is null or not a node becomes -1, which the range check below refuses along
    // with tags past the last pack. The sound plays in either case.
    int index = button ? button->getTag() : -1;
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    if (index < 0 || index >= kCoinPackCount) {
        ENGINE_LOGW(kTag, "a buy button with tag %d belongs to no pack", index);
        return;
    }
    std::printf("Purchase item id: %s\n", BILLING_ITEM_NAME[index]);
    // Pushes the line out at once instead of leaving it in the output buffer while the purchase
    // goes on.
    std::fflush(stdout);
    // Nothing is credited and the dialog stays open; the coins come through onGetCoin.
    Communication::getInstance()->buyCoin(BILLING_ITEM_NAME[index]);
}

void PurchaseCoinDialog::buyLayerClose(engine::Ref*) {
    // Without a manager no timeline could run or complete, so the follow-on code is left as it was
    // and the press only plays the sound.
    if (getAnimationManager()) closeWith("BuyLayerDown", kToMainMenu);
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
}

bool PurchaseCoinDialog::onGetCoin(const CEventObject* event) {
    // An unchecked cast: it relies on Event_On_Get_Item carrying a CoinEventObject, so a different
    // payload type must not be sent under that event.
    const auto* purchase = static_cast<const CoinEventObject*>(event);
    if (!purchase) return true;
    int coins = purchase->getCoinNumber();
    // The coin manager keeps nothing of its own, so off the menu's layer any one credits the same.
    CoinManager standIn;
    // Null when the dialog is not on the menu's layer, as can happen when a purchase is reported
    // late; the local manager then takes the call.
    FrontendManager* scene = findMenuScene();
    (scene ? scene->getCoinManager() : &standIn)->plusCoin(coins);
    // Receives the purchased amount, the same number plusCoin got, and not a balance.
    PlayerProfile::SaveHadcoin(coins);
    // Comes after both credit calls so that the menu refreshes last; with no current menu only
    // this refresh is skipped, and the coins are credited all the same.
    if (auto* menu = MenuLayer::current()) menu->refreshCoin();
    return true;
}
