/*
 * Runs the prop shop: four rows, each with a stock count, a price, a buy button and a detail
 * button, plus a play button that starts a round. Loading the layout tags the buy buttons, caches
 * the prices and fills the counts; a purchase then works from the cached price and the saved
 * coins. Stock lives in PlayerProfile and is read afresh whenever a count is drawn. Leaving the
 * shop goes through closeWith, whose code selects the main menu, item details, life purchase or
 * coin purchase. Rows are numbered from 1 and the arrays from 0, so isRow guards the step from one
 * to the other.
 */
#include "Dialogs/BuyPropLayer.h"

#include <cstdio>

#include "Dialogs/HeartDialog.h"
#include "Dialogs/ItemsDetialDialog.h"
#include "Frontend/MenuLayer.h"
#include "Frontend/MenuStates.h"
#include "Game/PropData.h"
#include "Progress/PlayerProfile.h"
#include "Shell/SoundManager.h"
#include "engine/base/Log.h"

namespace {

const char* kTag = "BuyPropLayer";

// Ties a row to the profile functions that read and write its count, so that loadStock and
// buyClicked need no switch over the rows. The order of kStock must match the rows in readProp, or
// a purchase would charge for one prop and deliver another.
struct StockKey {
    int (*load)();
    bool (*save)(int);
};

// Row 1..4 at index 0..3.
const StockKey kStock[BuyPropLayer::kRows] = {
    {&PlayerProfile::loadDoubleScoreItems, &PlayerProfile::SaveDoubleScoreItems},
    {&PlayerProfile::loadTimeItems, &PlayerProfile::SaveTimeItems},
    {&PlayerProfile::loadSmallChangeColor, &PlayerProfile::SaveSmallChangeColor},
    {&PlayerProfile::loadBigChangeColor, &PlayerProfile::SaveBigChangeColor},
};

// Accepts 1 to kRows. Row 0, which buyClicked uses for a sender that is no node, is refused, and
// so is any row that would index outside the arrays.
bool isRow(int row) {
    return row >= 1 && row <= BuyPropLayer::kRows;
}

// Text longer than 31 characters is cut off, never written past the buffer. The format must take
// exactly one double.
std::string formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string formattedInt(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

void playButtonSound() {
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
}

}  // namespace

// Row n is bound to index n - 1. Spelling and case are part of each key, as in "Item1buy" beside
// "Item2Buy", so they should not be evened out here alone. The buy buttons share the single
// selector "ItemBuy" and are told apart by their tags, whereas each detail button has a selector
// of its own.
const LayoutTable<BuyPropLayer>& BuyPropLayer::layoutTable() {
    static const LayoutTable<BuyPropLayer> table{
        {
            bindMemberAt<&BuyPropLayer::m_countLabels, 0>("Item1Label"),
            bindMemberAt<&BuyPropLayer::m_countLabels, 1>("Item2Label"),
            bindMemberAt<&BuyPropLayer::m_countLabels, 2>("Item3Label"),
            bindMemberAt<&BuyPropLayer::m_countLabels, 3>("Item4Label"),
            bindMemberAt<&BuyPropLayer::m_priceLabels, 0>("Item1Price"),
            bindMemberAt<&BuyPropLayer::m_priceLabels, 1>("Item2Price"),
            bindMemberAt<&BuyPropLayer::m_priceLabels, 2>("Item3Price"),
            bindMemberAt<&BuyPropLayer::m_priceLabels, 3>("Item4Price"),
            bindMemberAt<&BuyPropLayer::m_buyButtons, 0>("Item1buy"),
            bindMemberAt<&BuyPropLayer::m_buyButtons, 1>("Item2Buy"),
            bindMemberAt<&BuyPropLayer::m_buyButtons, 2>("Item3Buy"),
            bindMemberAt<&BuyPropLayer::m_buyButtons, 3>("Item4buy"),
            bindMemberAt<&BuyPropLayer::m_detailButtons, 0>("Item1detial"),
            bindMemberAt<&BuyPropLayer::m_detailButtons, 1>("Item2detial"),
            bindMemberAt<&BuyPropLayer::m_detailButtons, 2>("Item3detial"),
            bindMemberAt<&BuyPropLayer::m_detailButtons, 3>("Item4detial"),
            bindMember<&BuyPropLayer::m_closeButton>("CloseButton"),
            bindMember<&BuyPropLayer::m_playButton>("PlayButton"),
            bindMember<&BuyPropLayer::m_description>("Item1Description"),
        },
        {
            bindSelector("btnCloseClicked", &BuyPropLayer::CloseComfrin),
            bindSelector("btnPalyClicked", &BuyPropLayer::clickComfirn),
            bindSelector("Item1Detial", &BuyPropLayer::Item1Detial),
            bindSelector("Item2Detial", &BuyPropLayer::item2Detial),
            bindSelector("Item3Detial", &BuyPropLayer::Item3Detial),
            bindSelector("Item4Detial", &BuyPropLayer::Item4Detail),
            bindSelector("ItemBuy", &BuyPropLayer::buyClicked),
        },
        {
            bindOperation<&BuyPropLayer::thislayerUp>("thislayerUp"),
            bindOperation<&BuyPropLayer::thisLayerDownAndRankUp>("thisLayerDownAndRankUp"),
            bindOperation<&BuyPropLayer::thisLayerDownAndDetialUp>("thisLayerDownAndDetialUp"),
            bindOperation<&BuyPropLayer::thislayerdownAndbuycoinUp>("thislayerdownAndbuycoinUp"),
        },
        {
            bindQuery("isPlayPressed", &BuyPropLayer::isPlayPressed),
        },
        {
            toState(kToMainMenu, SplashMenuState::sName),
            toState(kToItemDetail, ItemsDetialState::sName),
            toState(kToPurchaseLife, PurchaseLifeState::sName),
            toState(kToPurchaseCoin, PurchaseCoinState::sName),
        },
    };
    return table;
}

// Returns false for a bad row or when there is no PropData, and then leaves price and introduction
// untouched. Callers therefore have to check the result before using either.
bool BuyPropLayer::readProp(int row, int level, float& price, std::string& introduction) {
    if (!isRow(row)) return false;
    PropData* props = PropData::getInstance();
    if (!props) return false;
    // What the shop shows is the part both tables share.
    PropRecord record;
    switch (row) {
        case 1: record = props->getRewardScoresDataByLevel(level); break;
        case 2: record = props->getRewardTimeDataByLevel(level); break;
        case 3: record = props->getChangeColorOneBlockByLevle(level); break;
        // Only row 4 gets here, since isRow has already turned away everything outside 1 to 4.
        default: record = props->getChangeColorFourBlockByLevel(level); break;
    }
    price = record.price;
    introduction = record.introduction;
    return true;
}

int BuyPropLayer::loadStock(int row) {
    return isRow(row) ? kStock[row - 1].load() : 0;
}

// The buttons must be bound before this runs, because buyClicked finds the row from the tag given
// here. A missing button is skipped without shifting the tags of the others.
void BuyPropLayer::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    for (int i = 0; i < kRows; ++i)
        if (m_buyButtons[i]) m_buyButtons[i]->setTag(kFirstBuyTag + i);
    readPrices();
    refreshCounts();
}

// Caches the prices for the level the player has at this moment. buyClicked charges from this
// cache, so a later change of level affects the prices only after another call.
void BuyPropLayer::readPrices() {
    int level = PlayerProfile::loadLevel();
    m_pricesKnown = true;
    for (int row = 1; row <= kRows; ++row) {
        std::string unused;
        // One unreadable row is enough to close the whole shop: all labels then show "--" and
        // buyClicked refuses every row. The loop still goes on, so the other prices are stored
        // even though they are not used for sale.
        if (!readProp(row, level, m_prices[row - 1], unused)) m_pricesKnown = false;
    }
    if (!m_pricesKnown)
        ENGINE_LOGE(kTag, "the prop tables cannot be read: the shop sells nothing until the menu is rebuilt");
    for (int i = 0; i < kRows; ++i) {
        if (!m_priceLabels[i]) continue;
        m_priceLabels[i]->setString(m_pricesKnown ? formatted("%.0f", static_cast<double>(m_prices[i]))
                                                  : "--");
    }
}

// Gives 0 for a row that does not exist, which is not a sign of a free prop.
float BuyPropLayer::getPrice(int row) const {
    return isRow(row) ? m_prices[row - 1] : 0.0f;
}

// Reads the saved stock instead of keeping a copy, so the label follows changes made elsewhere
// once this is called.
void BuyPropLayer::refreshCount(int row) {
    if (isRow(row) && m_countLabels[row - 1]) m_countLabels[row - 1]->setString(formattedInt(loadStock(row)));
}

void BuyPropLayer::refreshCounts() {
    for (int row = 1; row <= kRows; ++row) refreshCount(row);
}

engine::LabelTTF* BuyPropLayer::getCountLabel(int row) const {
    return isRow(row) ? m_countLabels[row - 1].get() : nullptr;
}

engine::LabelTTF* BuyPropLayer::getPriceLabel(int row) const {
    return isRow(row) ? m_priceLabels[row - 1].get() : nullptr;
}

engine::ControlButton* BuyPropLayer::getBuyButton(int row) const {
    return isRow(row) ? m_buyButtons[row - 1].get() : nullptr;
}

engine::ControlButton* BuyPropLayer::getDetailButton(int row) const {
    return isRow(row) ? m_detailButtons[row - 1].get() : nullptr;
}

// ---- presentation ----------------------------------------------------------------------------------

void BuyPropLayer::thislayerUp() {
    // Stock can change while the shop is closed, for example when AchievementDialog pays a prize
    // in props, so the counts are read again before each opening.
    refreshCounts();
    openWith("BuyPropUp");
}

void BuyPropLayer::thisLayerDownAndRankUp() {
    closeWith("BuyPropDown", kToMainMenu);
}

void BuyPropLayer::thisLayerDownAndDetialUp() {
    closeWith("BuyPropDown", kToItemDetail);
}

void BuyPropLayer::thislayerdownAndbuycoinUp() {
    closeWith("BuyPropDown", kToPurchaseCoin);
}

// Ends the lock that clickComfirn sets. Until this runs, further presses of the play button are
// ignored; the base class does its own part first.
void BuyPropLayer::callBack() {
    Dialog::callBack();
    m_playPressed = false;
    setPlayEnabled(true);
}

void BuyPropLayer::setPlayEnabled(bool enabled) {
    if (m_playButton) m_playButton->setEnabled(enabled);
}

// ---- buttons ---------------------------------------------------------------------------------------

void BuyPropLayer::buyClicked(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    // Reverses the tagging in onNodeLoaded: the third button has tag kFirstBuyTag + 2, and taking
    // away kFirstBuyTag - 1 gives row 3. A sender that is not a node becomes row 0 and is refused
    // below.
    int row = button ? button->getTag() - (kFirstBuyTag - 1) : 0;
    // Set only when the coins do not reach the price. An unknown row or unread prices merely log a
    // warning and leave the shop open, since buying coins would not help there.
    bool failed = false;
    if (isRow(row) && m_pricesKnown) {
        // With 200 coins and a price of 150, the purchase leaves 50 coins and raises the row's
        // stock by one. Exactly 150 coins are enough too.
        int coins = PlayerProfile::loadCoins();
        float price = m_prices[row - 1];
        if (static_cast<float>(coins) >= price) {
            // Compared as a float, charged truncated: 151 coins buy a price of 150.5 for 150. One
            // commit for both: killed between two commits, the program would take the coins and lose
            // the prop.
            PlayerProfile::saveTogether([row, price] {
                PlayerProfile::saveCoins(PlayerProfile::loadCoins() - static_cast<int>(price));
                kStock[row - 1].save(kStock[row - 1].load() + 1);
            });
            refreshCount(row);
        } else {
            failed = true;
        }
    } else if (isRow(row)) {
        ENGINE_LOGW(kTag, "row %d is not for sale: the prop tables could not be read", row);
    } else {
        ENGINE_LOGW(kTag, "a buy button with tag %d belongs to no row", button ? button->getTag() : -1);
    }
    // Runs on every path, so the menu's coin display is brought up to date whether or not anything
    // was bought.
    if (MenuLayer* menu = MenuLayer::current()) menu->refreshCoin();
    if (failed) {
        thislayerdownAndbuycoinUp();
        refreshCounts();
    }
    playButtonSound();
}

// The shop closes towards the item details even when the menu or its detail dialog is missing; in
// that case only the description is not refreshed. The row is passed on as 1 to 4, not as an array
// index.
void BuyPropLayer::showDetail(int row) {
    thisLayerDownAndDetialUp();
    MenuLayer* menu = MenuLayer::current();
    if (ItemsDetialDialog* detail = menu ? menu->getItemsDetialDialog() : nullptr)
        detail->refreshDescription(row);
    playButtonSound();
}

void BuyPropLayer::Item1Detial(engine::Ref*) {
    showDetail(1);
}

void BuyPropLayer::item2Detial(engine::Ref*) {
    showDetail(2);
}

void BuyPropLayer::Item3Detial(engine::Ref*) {
    showDetail(3);
}

void BuyPropLayer::Item4Detail(engine::Ref*) {
    showDetail(4);
}

void BuyPropLayer::CloseComfrin(engine::Ref*) {
    thisLayerDownAndRankUp();
    playButtonSound();
}

void BuyPropLayer::clickComfirn(engine::Ref*) {
    // A quick second tap stops here. Without this, one start could raise the play count twice and
    // call PlayAction twice. The flag is set before any other work and is released in callBack.
    if (m_playPressed) return;
    m_playPressed = true;
    setPlayEnabled(false);
    // With no lives left the round is not counted; the shop closes towards the life purchase
    // instead. With 3 lives and a play count of 7, the count is saved as 8 and the heart dialog
    // takes over.
    if (PlayerProfile::loadLives() == 0) {
        closeWith("BuyPropDown", kToPurchaseLife);
    } else {
        PlayerProfile::SavePlaygameCount(PlayerProfile::loadPlaygameCount() + 1);
        MenuLayer* menu = MenuLayer::current();
        // The cast gives null both when no child has this tag and when the child is of another
        // type, so both cases end in the warning below. In this branch the method does not close
        // the shop itself.
        auto* heart =
            menu ? dynamic_cast<HeartDialog*>(menu->getChildByTag(MenuLayer::kHeartDialogTag)) : nullptr;
        if (heart) {
            heart->PlayAction();
        } else {
            ENGINE_LOGW(kTag, "no heart dialog on the main menu: the round cannot start from here");
        }
    }
    playButtonSound();
}
