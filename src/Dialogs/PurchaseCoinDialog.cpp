#include "Dialogs/PurchaseCoinDialog.h"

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
#include "engine/action/Actions.h"
#include "engine/base/Log.h"

namespace {

const char* kTag = "PurchaseCoinDialog";

bool isPack(int pack) {
    return pack >= 1 && pack <= PurchaseCoinDialog::kPacks;
}

// The prices of the packs that take no press while another purchase waits, greyed like their buttons.
constexpr engine::Color3B kUnavailablePrice(200, 198, 210);
// The coins bought show on their pack's button for a moment, then rise this far and fade out.
constexpr float kGainRise = 60;
constexpr float kGainHold = 0.4f;
constexpr float kGainSeconds = 1.4f;

// A text of the dictionary with its "{coins}" filled in. The dictionary is data: nothing in it is
// read as a format.
std::string withCoins(const char* id, int coins) {
    std::string text = TextManager::getText(id);
    const std::string mark = "{coins}";
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), std::to_string(coins));
    return text;
}

}  // namespace

const LayoutTable<PurchaseCoinDialog>& PurchaseCoinDialog::layoutTable() {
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
            bindMember<&PurchaseCoinDialog::m_status>("purchaseStatus"),
            bindMember<&PurchaseCoinDialog::m_gain>("purchaseGain"),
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
    Communication* bridge = Communication::getInstance();
    bridge->subscribeEvent(Communication::Event_On_Get_Item,
                           EventSubscriber(this, &PurchaseCoinDialog::onGetCoin));
    bridge->subscribeEvent(Communication::Event_On_Purchase_Failed,
                           EventSubscriber(this, &PurchaseCoinDialog::onPurchaseFailed));
}

PurchaseCoinDialog::~PurchaseCoinDialog() {
    Communication* bridge = Communication::getInstance();
    bridge->unsubscribeEvent(Communication::Event_On_Get_Item,
                             EventSubscriber(this, &PurchaseCoinDialog::onGetCoin));
    bridge->unsubscribeEvent(Communication::Event_On_Purchase_Failed,
                             EventSubscriber(this, &PurchaseCoinDialog::onPurchaseFailed));
}

void PurchaseCoinDialog::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    CoinDataConfig* packs = CoinDataConfig::getInstance();
    if (!packs) ENGINE_LOGE(kTag, "the coin-pack table cannot be read: the packs show no texts");
    for (int i = 0; i < kPacks; ++i) {
        if (packs) {
            Coindata pack = packs->findObject(i);
            // The table's texts are English; the dictionary of the player's language translates them.
            if (m_coins[i]) m_coins[i]->setString(TextManager::getText(pack.BaseValueDescription));
            if (m_prices[i]) m_prices[i]->setString(TextManager::getText(pack.DollarDescription));
            if (m_extras[i]) m_extras[i]->setString(TextManager::getText(pack.ExtraValueDescription));
            m_priceTexts[i] = TextManager::getText(pack.DollarDescription);
        }
        if (m_buyButtons[i]) m_buyButtons[i]->setTag(i);
    }
    if (m_prices[0]) m_priceColour = m_prices[0]->getColor();
    // A menu built again while the store works on a purchase shows it waiting.
    showPurchaseInFlight();
    if (m_waitingPack != 0) showStatus(TextManager::getText("coin_purchase_pending"));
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
    // How the last purchase went was told when it happened; a shop opened later tells only what waits.
    showPurchaseInFlight();
    showStatus(m_waitingPack != 0 ? TextManager::getText("coin_purchase_pending") : std::string());
    openWith("BuyLayerUp");
}

void PurchaseCoinDialog::thisLayerDownAndLLifeUp() {
    closeWith("BuyLayerDown", kToLifeShop);
}

void PurchaseCoinDialog::buyItemCoin(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    int index = button ? button->getTag() : -1;
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    if (index < 0 || index >= kCoinPackCount) {
        ENGINE_LOGW(kTag, "a buy button with tag %d belongs to no pack", index);
        return;
    }
    Communication* bridge = Communication::getInstance();
    if (bridge->isPurchaseInFlight()) {
        // A second tap while the store works must not become a second charge.
        ENGINE_LOGI(kTag, "pack %d not bought: the purchase of %s still waits for the store", index + 1,
                    bridge->getPurchaseInFlight().c_str());
        return;
    }
    std::printf("Purchase item id: %s\n", BILLING_ITEM_NAME[index]);
    std::fflush(stdout);
    endGain();  // the coins of the last purchase give way to the pack being bought
    // Before the call: a host that cannot take it fails the purchase at once, and says so on this line.
    showStatus(TextManager::getText("coin_purchase_pending"));
    bridge->buyCoin(BILLING_ITEM_NAME[index]);
    showPurchaseInFlight();
}

void PurchaseCoinDialog::buyLayerClose(engine::Ref*) {
    if (getAnimationManager()) closeWith("BuyLayerDown", kToMainMenu);
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
}

bool PurchaseCoinDialog::onGetCoin(const CEventObject* event) {
    const auto* purchase = static_cast<const CoinEventObject*>(event);
    if (!purchase) return true;
    int coins = purchase->getCoinNumber();
    // The coin manager keeps nothing of its own, so off the menu's layer any one credits the same.
    CoinManager standIn;
    FrontendManager* scene = findMenuScene();
    (scene ? scene->getCoinManager() : &standIn)->plusCoin(coins);
    PlayerProfile::SaveHadcoin(coins);
    if (auto* menu = MenuLayer::current()) menu->refreshCoin();

    // The bridge ends the purchase before it hands its coins out: the pack shown waiting is the one
    // they came from when nothing waits any more.
    const int fromPack = m_waitingPack;
    showPurchaseInFlight();
    const bool stillWaiting = Communication::getInstance()->isPurchaseInFlight();
    if (coins > 0) {
        showGain(stillWaiting ? 0 : fromPack, coins);
        if (!stillWaiting) showStatus(withCoins("coin_purchase_arrived", coins));
    }
    return true;
}

bool PurchaseCoinDialog::onPurchaseFailed(const CEventObject* event) {
    const auto* failure = static_cast<const PurchaseFailedEventObject*>(event);
    showPurchaseInFlight();
    const bool timedOut = failure && failure->isTimedOut();
    showStatus(TextManager::getText(timedOut ? "coin_purchase_timed_out" : "coin_purchase_failed"));
    return true;
}

void PurchaseCoinDialog::showPurchaseInFlight() {
    const std::string& waiting = Communication::getInstance()->getPurchaseInFlight();
    m_waitingPack = coinPackOf(waiting);
    for (int i = 0; i < kPacks; ++i) {
        const bool isWaiting = m_waitingPack == i + 1;
        const bool open = waiting.empty();
        if (m_buyButtons[i]) {
            // The waiting pack's button stays pressed and still answers a tap, which starts nothing.
            m_buyButtons[i]->setSelected(isWaiting);
            m_buyButtons[i]->setEnabled(open || isWaiting);
        }
        if (m_prices[i]) {
            m_prices[i]->setString(isWaiting ? TextManager::getText("coin_purchase_buying")
                                             : m_priceTexts[i]);
            m_prices[i]->setColor(open || isWaiting ? m_priceColour : kUnavailablePrice);
        }
    }
}

void PurchaseCoinDialog::showStatus(const std::string& text) {
    if (m_status) m_status->setString(text);
}

void PurchaseCoinDialog::showGain(int pack, int coins) {
    if (!m_gain) return;
    endGain();
    // On the bought pack's button the coins take the place of its price, which said "buying" a moment
    // ago; without a pack they rise from the line that tells of them.
    engine::Node* from = m_status.get();
    if (isPack(pack) && m_buyButtons[pack - 1]) {
        from = m_buyButtons[pack - 1].get();
        if (m_prices[pack - 1]) m_prices[pack - 1]->setVisible(false);
    }
    m_gain->setString(withCoins("coin_purchase_gain", coins));
    if (from) m_gain->setPosition(from->getPosition());
    m_gain->setOpacity(255);
    m_gain->setVisible(true);
    const float rise = kGainSeconds - kGainHold;
    m_gain->runAction(engine::Sequence::createWith(
        engine::DelayTime::create(kGainHold),
        engine::Spawn::create({engine::MoveBy::create(rise, engine::Point(0, kGainRise)),
                               engine::Sequence::createWith(engine::DelayTime::create(rise / 3),
                                                            engine::FadeOut::create(rise * 2 / 3))}),
        engine::CallFunc::create([this] { endGain(); })));
}

void PurchaseCoinDialog::endGain() {
    if (!m_gain) return;
    m_gain->stopAllActions();
    m_gain->setVisible(false);
    for (const auto& price : m_prices)
        if (price) price->setVisible(true);
}
