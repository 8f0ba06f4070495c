#include "Dialogs/PurchaseLifeDialog.h"

#include "Dialogs/GetLifeDialog.h"
#include "Frontend/MenuLayer.h"
#include "Frontend/MenuStates.h"
#include "Progress/LifeManager.h"
#include "Progress/PlayerProfile.h"
#include "Shell/SoundManager.h"
#include "Shell/TextManager.h"

const LayoutTable<PurchaseLifeDialog>& PurchaseLifeDialog::layoutTable() {
    static const LayoutTable<PurchaseLifeDialog> table{
        {
            bindMember<&PurchaseLifeDialog::m_login>("Login"),
            bindMember<&PurchaseLifeDialog::m_loginDescription>("LoginDescription"),
            bindMember<&PurchaseLifeDialog::m_layer>("BUyLifeLayer"),
        },
        {
            bindSelector("BtnBuyLifeClose", &PurchaseLifeDialog::BuyLifeLayerClose),
            bindSelector("BtbBuyLifeClicked", &PurchaseLifeDialog::BuyLifeLayerBuy),
            bindSelector("BtbBuyLifeClicked10", &PurchaseLifeDialog::BuyLifeLayerLoad),
        },
        {
            bindOperation<&PurchaseLifeDialog::ThisBuyLifeLayerUp>("ThisBuyLifeLayerUp"),
            bindOperation<&PurchaseLifeDialog::thisLayerDownAndLCoinUp>("thisLayerDownAndLCoinUp"),
            bindOperation<&PurchaseLifeDialog::checkLoginState>("checkLoginState"),
        },
        {},
        {
            toState(kToMainMenu, SplashMenuState::sName),
            toState(kNotEnoughCoins, PurchaseCoinState::sName),
            callOnCode(kBoughtSmallPack, &PurchaseLifeDialog::confirmSmallPack),
            toState(kToCoinShop, PurchaseCoinState::sName),
            callOnCode(kBoughtBigPack, &PurchaseLifeDialog::confirmBigPack),
        },
    };
    return table;
}

void PurchaseLifeDialog::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // The layout's text is the offer; kept before the first check may replace it, so that a flag set
    // again (the fresh-install reset) can bring the offer back.
    if (m_loginDescription) m_loginOffer = m_loginDescription->getString();
    checkLoginState();
}

void PurchaseLifeDialog::checkLoginState() {
    bool bonusAvailable = PlayerProfile::loadFirstTimeLoginVelmoraBox();
    if (m_login) m_login->setEnabled(bonusAvailable);
    if (m_loginDescription)
        m_loginDescription->setString(bonusAvailable ? m_loginOffer
                                                     : TextManager::getText("earned_bonus_lifes"));
}

void PurchaseLifeDialog::ThisBuyLifeLayerUp() {
    // The dialog lives as long as the menu, and the flag changes under it: the first portal login is
    // paid while the menu is up (and the game opens this shop right after), and the launch's version
    // check may reset the flag after the layout was loaded.
    checkLoginState();
    openWith("BuyLifeLayerUp");
}

void PurchaseLifeDialog::thisLayerDownAndLCoinUp() {
    closeWith("BuyLifeLayerDown", kToCoinShop);
}

void PurchaseLifeDialog::BuyLifeLayerClose(engine::Ref*) {
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    closeWith("BuyLifeLayerDown", kToMainMenu);
}

void PurchaseLifeDialog::BuyLifeLayerBuy(engine::Ref*) {
    buy(kSmallPackLives, kSmallPackCoins, kBoughtSmallPack);
}

void PurchaseLifeDialog::BuyLifeLayerLoad(engine::Ref*) {
    buy(kBigPackLives, kBigPackCoins, kBoughtBigPack);
}

void PurchaseLifeDialog::buy(int lives, int coinsNeeded, int boughtCode) {
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    int coins = PlayerProfile::loadCoins();
    int code = kNotEnoughCoins;
    if (coins >= coinsNeeded) {
        LifeManager::getInstance()->addLife(lives);
        PlayerProfile::saveCoins(coins - coinsNeeded);
        if (auto* menu = dynamic_cast<MenuLayer*>(getParent())) {
            menu->refreshLives();
            menu->refreshCoin();
        }
        code = boughtCode;
    }
    closeWith("BuyLifeLayerDown", code);
}

void PurchaseLifeDialog::confirm(int lives) {
    auto* menu = MenuLayer::current();
    if (GetLifeDialog* confirmation = menu ? menu->getGetLifeDialog() : nullptr)
        confirmation->setLifeNum(lives);
    requestState(GetLifeState::sName);
}
