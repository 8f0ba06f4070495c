// The coin shop: the packs of the coin-pack table, the product key handed to the host's store, and
// the coins credited when the host reports a purchase, whether the shop is still shown or not; one
// purchase at a time, from the tap until the store answers or the wait for it ends.
#include "Platform/CoinPacks.h"
#include "Platform/HostCallbacks.h"
#include "Shell/TextManager.h"
#include "ShopsFixture.h"

namespace {

class CoinShopTest : public ShopsFixture {
protected:
    // The shop's lines are the English dictionary's.
    void SetUp() override {
        ShopsFixture::SetUp();
        TextManager::loadLocalizationFile("Language/en/loc-kit.plist");
    }
    void TearDown() override {
        TextManager::unload();
        ShopsFixture::TearDown();
    }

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

    // A player's quick tap on pack `pack`'s buy button, where the screen shows it.
    void tapPack(int pack) {
        engine::ControlButton* buy = coinShop()->getBuyButton(pack);
        ASSERT_NE(buy, nullptr);
        tap(buy->getParent()->convertToWorldSpace(buy->getPosition()));
    }

    // Whether the packs read as "pack `waiting` is being bought" (0: none is, all take a press).
    void expectWaiting(int waiting) {
        for (int pack = 1; pack <= PurchaseCoinDialog::kPacks; ++pack) {
            engine::ControlButton* buy = coinShop()->getBuyButton(pack);
            const bool isWaiting = pack == waiting;
            EXPECT_EQ(buy->isSelected(), isWaiting) << pack;
            EXPECT_EQ(buy->isEnabled(), waiting == 0 || isWaiting) << pack;
            // While a purchase waits every button wears another picture than its usual one: pressed
            // for the pack bought, grey for the others.
            const bool usualLook =
                buy->getBackgroundSprite() == buy->getBackgroundSpriteForState(engine::ControlState::Normal);
            EXPECT_EQ(usualLook, waiting == 0) << pack;
            const std::string price = CoinDataConfig::getInstance()->findObject(pack - 1).DollarDescription;
            EXPECT_EQ(text(coinShop()->getPriceLabel(pack)), isWaiting ? "Buying…" : price) << pack;
        }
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
    PlayerProfile::saveCoins(12);
    FrontendManager* menu = openCoinShop();
    const char* selectors[] = {"BtnBuyLayerFiveGold", "BtnBuyLayerTenGold", "BtnBuyLayerFifteenGold",
                               "BtnBuyLayerTwentyGold"};
    for (int pack = 0; pack < kCoinPackCount; ++pack) {
        int sounds = buttonSounds();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(press(coinShop(), selectors[pack]));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("Purchase item id: ") + BILLING_ITEM_NAME[pack] + "\n");
        EXPECT_EQ(buttonSounds(), sounds + 1);
        // The player cancels in the store, and the next pack can be bought.
        HostCallbacks::purchaseFailed(BILLING_ITEM_NAME[pack]);
        Communication::getInstance()->update();
    }
    EXPECT_EQ(m_host.purchases(), (std::vector<std::string>{"item_01", "item_02", "item_03", "item_04"}));
    EXPECT_EQ(PlayerProfile::loadCoins(), 12);
    frames(40);
    EXPECT_EQ(state(menu), PurchaseCoinState::sName);  // the shop stays while the store works
}

TEST_F(CoinShopTest, TapsWhileTheStoreWorksStartNoSecondPurchase) {
    PlayerProfile::saveCoins(123);
    openCoinShop();
    tapPack(1);
    frames(18);  // 0.3 s later, the same pack again, then another one
    testing::internal::CaptureStdout();
    int sounds = buttonSounds();
    tapPack(1);
    tapPack(3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(buttonSounds(), sounds + 1);  // the greyed pack takes no press at all
    EXPECT_EQ(m_host.purchases(), (std::vector<std::string>{"item_01"}));
    expectWaiting(1);
    EXPECT_EQ(text(coinShop()->getStatusLabel()), "Waiting for the store…");
    // The other ways in are closed too: a press sent to a greyed button, and the bridge itself.
    press(coinShop(), "BtnBuyLayerTwentyGold");
    Communication::getInstance()->buyCoin("item_02");
    EXPECT_EQ(m_host.purchases(), (std::vector<std::string>{"item_01"}));

    HostCallbacks::gotItem("item_01");
    Communication::getInstance()->update();
    EXPECT_EQ(PlayerProfile::loadCoins(), 153);
    frames(18);
    EXPECT_EQ(PlayerProfile::loadCoins(), 153);
}

// How the wait for the store ends, each way: the packs take presses again, the line says how it went,
// and only a purchase brings coins, shown rising from their pack.
TEST_F(CoinShopTest, TheShopOpensAgainWhenTheStoreAnswersOrTheWaitEnds) {
    struct Ending {
        const char* name;
        std::function<void()> end;
        const char* line;
        int coins;
    };
    const std::vector<Ending> endings = {
        {"bought", [] { HostCallbacks::gotItem("item_01"); }, "Thank you! 30 coins added.", 30},
        {"failed", [] { HostCallbacks::purchaseFailed("item_01"); },
         "The purchase was not completed. No coins were added.", 0},
        {"unanswered", [] { engine::Clock::advance(Communication::kPurchaseTimeoutMs / 1000.0); },
         "The store did not answer. Any coins bought still arrive.", 0},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        PlayerProfile::saveCoins(0);
        openCoinShop();
        m_host.calls.clear();
        tapPack(1);
        // An answer about another product, and a wait just short of its end, leave it waiting.
        HostCallbacks::purchaseFailed("item_02");
        engine::Clock::advance(Communication::kPurchaseTimeoutMs / 1000.0 - 0.1);
        Communication::getInstance()->update();
        expectWaiting(1);
        engine::Clock::advance(-(Communication::kPurchaseTimeoutMs / 1000.0 - 0.1));

        ending.end();
        Communication::getInstance()->update();
        expectWaiting(0);
        EXPECT_EQ(PlayerProfile::loadCoins(), ending.coins);
        EXPECT_EQ(text(coinShop()->getStatusLabel()), ending.line);
        engine::LabelTTF* gain = coinShop()->getGainLabel();
        ASSERT_NE(gain, nullptr);
        EXPECT_EQ(gain->isVisible(), ending.coins > 0);
        if (ending.coins) {
            EXPECT_EQ(text(gain), "+30");
            EXPECT_EQ(gain->getPosition().y, coinShop()->getBuyButton(1)->getPosition().y);
            frames(100);
            EXPECT_FALSE(gain->isVisible());  // it rose and faded
        }
        tapPack(1);
        EXPECT_EQ(m_host.purchases(), (std::vector<std::string>{"item_01", "item_01"}));
        Communication::getInstance()->clearPurchaseInFlight();
        engine::Director::getInstance()->reset();
        SceneManager::getInstance()->reset();
    }
}

// The menu is built afresh on every visit, and a purchase can be waiting meanwhile (the shop left for a
// round, say): the new shop shows it and holds, and its coins rise there when they come.
TEST_F(CoinShopTest, APurchaseWaitingAcrossARebuiltMenuStillHoldsTheShop) {
    openCoinShop();
    tapPack(3);
    engine::Director::getInstance()->reset();
    SceneManager::getInstance()->reset();
    openCoinShop();
    expectWaiting(3);
    EXPECT_EQ(text(coinShop()->getStatusLabel()), "Waiting for the store…");
    tapPack(3);
    press(coinShop(), "BtnBuyLayerFiveGold");
    EXPECT_EQ(m_host.purchases(), (std::vector<std::string>{"item_03"}));

    HostCallbacks::gotItem("item_03");
    Communication::getInstance()->update();
    expectWaiting(0);
    EXPECT_EQ(PlayerProfile::loadCoins(), 180);
    EXPECT_EQ(text(coinShop()->getGainLabel()), "+180");
    EXPECT_EQ(coinShop()->getGainLabel()->getPosition().y, coinShop()->getBuyButton(3)->getPosition().y);
}

TEST_F(CoinShopTest, AStoreThatCannotTakeThePurchaseEndsItAtOnce) {
    openCoinShop();
    Communication::setHost(nullptr);
    tapPack(2);
    expectWaiting(0);
    EXPECT_EQ(text(coinShop()->getStatusLabel()), "The purchase was not completed. No coins were added.");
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
