// The coin shop: the packs of the coin-pack table, the product key handed to the host's store, and
// the coins credited when the host reports a purchase, whether the shop is still shown or not.
#include "Platform/CoinPacks.h"
#include "ShopsFixture.h"

namespace {

// Drives the coin shop through the real menu: openCoinShop enters the shop's state, the tests
// press its buttons by selector, and the recording host keeps the product keys it was handed.
// Crediting is a separate path, started by the tests through Communication, either as a pending
// refresh that update() delivers or as a direct addMoney. The two paths are not linked here, so a
// press alone leaves the stored coins as they were, and a credit needs no press before it.
class CoinShopTest : public ShopsFixture {
protected:
    FrontendManager* openCoinShop() {
        FrontendManager* menu = openMainMenu();
        enter(menu, PurchaseCoinState::sName);
        return menu;
    }
    PurchaseCoinDialog* coinShop() const { return menuLayer()->getPurchaseCoinDialog(); }

    // What the bridge does with a purchase the host reported on its own thread: the coins are handed
    // over on the next update.
    static void reportPurchase(int coins) {
        Communication::getInstance()->setShouldRefreshCoin(true, coins);
        Communication::getInstance()->update();
    }
};

TEST_F(CoinShopTest, ShowsTheFourPacksOfTheTable) {
    openCoinShop();
    ASSERT_NE(coinShop(), nullptr);
    CoinDataConfig* packs = CoinDataConfig::getInstance();
    ASSERT_NE(packs, nullptr);
    // The dialog numbers its packs from 1, the table and the button tags from 0: pack 1 shows
    // record 0 and its button carries tag 0.
    for (int pack = 1; pack <= PurchaseCoinDialog::kPacks; ++pack) {
        Coindata record = packs->findObject(pack - 1);
        EXPECT_EQ(text(coinShop()->getCoinsLabel(pack)), record.BaseValueDescription) << pack;
        EXPECT_EQ(text(coinShop()->getPriceLabel(pack)), record.DollarDescription) << pack;
        if (pack > 1) {
            EXPECT_EQ(text(coinShop()->getExtraLabel(pack)), record.ExtraValueDescription) << pack;
        }
        EXPECT_EQ(coinShop()->getBuyButton(pack)->getTag(), pack - 1);
    }
    EXPECT_EQ(coinShop()->getExtraLabel(1), nullptr);
}

TEST_F(CoinShopTest, ABuyHandsThePacksProductKeyToTheHostAndCreditsNothingYet) {
    // A balance other than zero, so that a reset would show as well as a credit.
    PlayerProfile::saveCoins(12);
    FrontendManager* menu = openCoinShop();
    const char* selectors[] = {"BtnBuyLayerFiveGold", "BtnBuyLayerTenGold", "BtnBuyLayerFifteenGold",
                               "BtnBuyLayerTwentyGold"};
    for (int pack = 0; pack < kCoinPackCount; ++pack) {
        int sounds = buttonSounds();
        // Captured anew for each press, so the text compared is what this one pack printed and
        // nothing from the pack before.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(press(coinShop(), selectors[pack]));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("Purchase item id: ") + BILLING_ITEM_NAME[pack] + "\n");
        EXPECT_EQ(buttonSounds(), sounds + 1);
    }
    // The loop compares with BILLING_ITEM_NAME itself; the literal keys here also catch a change
    // or a swap in that table.
    EXPECT_EQ(m_host.purchases(), (std::vector<std::string>{"item_01", "item_02", "item_03", "item_04"}));
    EXPECT_EQ(PlayerProfile::loadCoins(), 12);
    frames(40);
    EXPECT_EQ(state(menu), PurchaseCoinState::sName);  // the shop stays while the store works
}

TEST_F(CoinShopTest, ABuyButtonOfNoPackOnlySounds) {
    openCoinShop();
    engine::RefPtr<engine::ControlButton> stray = engine::ControlButton::create();
    // The packs use the tags 0 to 3, so these are the values just outside either end. The handler
    // is called directly because the stray button is not in the dialog's tree, where press() would
    // look for it.
    for (int tag : {-1, 4}) {
        stray->setTag(tag);
        int sounds = buttonSounds();
        testing::internal::CaptureStdout();
        coinShop()->buyItemCoin(stray.get());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(buttonSounds(), sounds + 1);
    }
    EXPECT_TRUE(m_host.purchases().empty());
}

TEST_F(CoinShopTest, PurchasesReportedInDifferentFramesAreBothCreditedAndTheLastIsRemembered) {
    PlayerProfile::saveCoins(5);
    openCoinShop();
    reportPurchase(30);
    frames(1);
    reportPurchase(65);
    // 5 stored + 30 + 65 = 100.
    EXPECT_EQ(PlayerProfile::loadCoins(), 100);
    EXPECT_EQ(PlayerProfile::loadHadcoin(), 65);  // replaced, not added to
    EXPECT_EQ(text(menuLayer()->getGoldNumLabel()), "100");
}

TEST_F(CoinShopTest, APurchaseReportedAfterTheShopClosedIsStillCredited) {
    FrontendManager* menu = openCoinShop();
    press(coinShop(), "BtnBuyLayerFifteenGold");
    press(coinShop(), "BtnBuyLayerClose");
    frames(40);
    ASSERT_EQ(state(menu), SplashMenuState::sName);
    // No update() follows: addMoney credits before it returns, unlike the pending refresh of
    // reportPurchase.
    Communication::getInstance()->addMoney(180);
    EXPECT_EQ(PlayerProfile::loadCoins(), 180);
    EXPECT_EQ(PlayerProfile::loadHadcoin(), 180);
    EXPECT_EQ(text(menuLayer()->getGoldNumLabel()), "180");
}

TEST_F(CoinShopTest, AnEventWithoutPayloadChangesNothing) {
    PlayerProfile::saveCoins(9);
    PlayerProfile::SaveHadcoin(3);
    openCoinShop();
    // The null goes both straight to the handler and through the event, with 9 and 3 stored
    // beforehand so that an overwrite would show.
    EXPECT_TRUE(coinShop()->onGetCoin(nullptr));
    Communication::getInstance()->FireEvent(Communication::Event_On_Get_Item, nullptr);
    EXPECT_EQ(PlayerProfile::loadCoins(), 9);
    EXPECT_EQ(PlayerProfile::loadHadcoin(), 3);
}

TEST_F(CoinShopTest, TheShopListensExactlyAsLongAsItLives) {
    Communication* bridge = Communication::getInstance();
    // A baseline rather than a fixed number, so subscribers from elsewhere do not matter.
    std::size_t before = bridge->subscriberCount(Communication::Event_On_Get_Item);
    openMainMenu();
    // The shop is never entered here: its dialog is built with the menu and listens from then on.
    EXPECT_EQ(bridge->subscriberCount(Communication::Event_On_Get_Item), before + 1);
    engine::Director::getInstance()->reset();  // the menu scene and every dialog go
    SceneManager::getInstance()->reset();
    EXPECT_EQ(bridge->subscriberCount(Communication::Event_On_Get_Item), before);
    bridge->addMoney(30);  // nobody is left to credit it, and nothing breaks
    EXPECT_EQ(PlayerProfile::loadCoins(), 0);
}

TEST_F(CoinShopTest, CloseAndTheLifeButtonLeadOn) {
    FrontendManager* menu = openCoinShop();
    coinShop()->thisLayerDownAndLLifeUp();
    frames(40);
    EXPECT_EQ(state(menu), PurchaseLifeState::sName);
    enter(menu, PurchaseCoinState::sName);
    int sounds = buttonSounds();
    press(coinShop(), "BtnBuyLayerClose");
    EXPECT_EQ(buttonSounds(), sounds + 1);
    frames(40);
    EXPECT_EQ(state(menu), SplashMenuState::sName);
}

}  // namespace
