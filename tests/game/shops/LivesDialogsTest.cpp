// Lives for coins, the confirmation of new lives, and the heart that flies when a round starts.
#include "Shell/TextManager.h"
#include "ShopsFixture.h"

namespace {

// Checks the life shop, its confirmation and the heart animation against the stored profile, with
// the real menu behind them. Coins and lives are put in the profile before the menu opens; then a
// test presses a button or starts the animation and reads both the stores and the labels. What is
// stored by the press is read at once, what a timeline brings about only after enough frames have
// run. Lives are held by the LifeManager and by the profile, and the two must agree after a
// purchase.
class LivesDialogsTest : public ShopsFixture {
protected:
    FrontendManager* openLifeShop() {
        FrontendManager* menu = openMainMenu();
        enter(menu, PurchaseLifeState::sName);
        return menu;
    }
    PurchaseLifeDialog* lifeShop() const { return menuLayer()->getPurchaseLifeDialog(); }
    GetLifeDialog* confirmation() const { return menuLayer()->getGetLifeDialog(); }
    HeartDialog* heart() const {
        // Found by tag and cast, so a child that is missing or of another type gives null.
        return dynamic_cast<HeartDialog*>(menuLayer()->getChildByTag(MenuLayer::kHeartDialogTag));
    }
};

// One press in the life shop: what the player holds before it, what must be stored right after it,
// and the state reached once the timeline is over. In the first case 7 coins and 0 lives become 0
// coins and 5 lives, and GetLifeState follows.
struct LifeBuyCase {
    const char* name;
    const char* selector;
    int coins;
    int lives;
    int coinsAfter;
    int livesAfter;
    const char* nextState;
    const char* lifeNum;  // shown by the confirmation; null when none follows
};

class LifeBuyTest : public LivesDialogsTest, public testing::WithParamInterface<LifeBuyCase> {};

TEST_P(LifeBuyTest, BuysLivesForCoinsWithoutACeilingOrLeadsToTheCoinShop) {
    const LifeBuyCase& c = GetParam();
    PlayerProfile::saveCoins(c.coins);
    PlayerProfile::saveLives(c.lives);
    FrontendManager* menu = openLifeShop();
    ASSERT_NE(lifeShop(), nullptr);
    // Taken once the shop is open, so that only the sound of the press is counted.
    int sounds = buttonSounds();
    ASSERT_TRUE(press(lifeShop(), c.selector));
    EXPECT_EQ(buttonSounds(), sounds + 1);
    // Stored before the timeline runs.
    EXPECT_EQ(PlayerProfile::loadCoins(), c.coinsAfter);
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), c.livesAfter);
    EXPECT_EQ(PlayerProfile::loadLives(), c.livesAfter);
    EXPECT_EQ(text(menuLayer()->getGoldNumLabel()), std::to_string(c.coinsAfter));
    frames(40);
    EXPECT_EQ(state(menu), c.nextState);
    // The confirmation shows the lives bought, not the total: 12 lives and 5 new ones give "5",
    // although 17 are stored.
    if (c.lifeNum) {
        EXPECT_EQ(confirmation()->getLifeNumLabel()->getString(), c.lifeNum);
    }
}

// Each price is tried exactly and one coin short: 7 and 6 for five lives, 10 and 9 for ten. The
// last case must end at 12 + 5 = 17 lives with 30 - 7 = 23 coins, which a cap on bought lives
// would break.
INSTANTIATE_TEST_SUITE_P(
    Cases, LifeBuyTest,
    testing::Values(
        LifeBuyCase{"FiveForExactlySeven", "BtbBuyLifeClicked", 7, 0, 0, 5, "GetLifeState", "5"},
        LifeBuyCase{"SixCoinsAreNotEnough", "BtbBuyLifeClicked", 6, 0, 6, 0, "PurchaseCoinState", nullptr},
        LifeBuyCase{"TenForExactlyTen", "BtbBuyLifeClicked10", 10, 2, 0, 12, "GetLifeState", "10"},
        LifeBuyCase{"NineCoinsAreNotEnough", "BtbBuyLifeClicked10", 9, 2, 9, 2, "PurchaseCoinState", nullptr},
        LifeBuyCase{"TwelveAndFiveMakeSeventeen", "BtbBuyLifeClicked", 30, 12, 23, 17, "GetLifeState", "5"}),
    [](const testing::TestParamInfo<LifeBuyCase>& info) { return info.param.name; });

TEST_F(LivesDialogsTest, TheConfirmationAndTheCloseButtonLeadBack) {
    // Exactly the price of five lives, so the press leads to the confirmation and not to the coin
    // shop.
    PlayerProfile::saveCoins(7);
    FrontendManager* menu = openLifeShop();
    press(lifeShop(), "BtbBuyLifeClicked");
    frames(50);
    ASSERT_EQ(state(menu), GetLifeState::sName);
    for (const char* selector : {"BtnPurcharseClearingcomfrn", "BtnPurcharseLifeClearing"}) {
        int sounds = buttonSounds();
        ASSERT_TRUE(press(confirmation(), selector));
        EXPECT_EQ(buttonSounds(), sounds + 1);
        frames(50);
        EXPECT_EQ(state(menu), PurchaseLifeState::sName) << selector;
        // The press left the confirmation, so it is requested again for the next button. The last
        // pass leaves it open too, which is why the life shop is entered after the loop.
        enter(menu, GetLifeState::sName);
    }
    enter(menu, PurchaseLifeState::sName);
    press(lifeShop(), "BtnBuyLifeClose");
    frames(50);
    EXPECT_EQ(state(menu), SplashMenuState::sName);
}

TEST_F(LivesDialogsTest, TheLoginButtonFollowsTheFirstLoginBonus) {
    openMainMenu();
    EXPECT_TRUE(lifeShop()->getLoginButton()->isEnabled());
    std::string before = text(lifeShop()->getLoginDescription());
    // The offer must differ from the text of the used bonus, or the comparison after the change
    // would prove nothing.
    EXPECT_NE(before, TextManager::getText("earned_bonus_lifes"));

    PlayerProfile::saveFirstTimeLoginVelmoraBox();
    // The dialog is already built when the mark is saved; this call brings its button and text in
    // line with the store.
    lifeShop()->checkLoginState();
    EXPECT_FALSE(lifeShop()->getLoginButton()->isEnabled());
    EXPECT_EQ(text(lifeShop()->getLoginDescription()), TextManager::getText("earned_bonus_lifes"));
    // Rules out a missing text, with which an empty label would pass the comparison above.
    EXPECT_FALSE(TextManager::getText("earned_bonus_lifes").empty());
}

TEST_F(LivesDialogsTest, TheBonusUsedBeforeTheMenuIsBuiltShowsAtOnce) {
    PlayerProfile::saveFirstTimeLoginVelmoraBox();
    openMainMenu();
    // No checkLoginState here: the dialog has to read the mark by itself while the menu is opened.
    EXPECT_FALSE(lifeShop()->getLoginButton()->isEnabled());
    EXPECT_EQ(text(lifeShop()->getLoginDescription()), TextManager::getText("earned_bonus_lifes"));
}

TEST_F(LivesDialogsTest, AfterTheFirstLoginIsPaidTheLifeShopShowsTheBonusAsUsed) {
    FrontendManager* menu = openMainMenu();
    ASSERT_TRUE(lifeShop()->getLoginButton()->isEnabled());
    // Only the difference counts below, so the number of lives a new player starts with does not
    // matter.
    const int lives = LifeManager::getInstance()->getLifeCount();
    // The host reports the login on its thread; the bridge hands it over on the game thread (the
    // fixture's stand-in host does not do that on the menu's frames).
    Communication::getInstance()->setShoudRefreshFirstLogin(true);
    Communication::getInstance()->update();
    frames(50);
    ASSERT_EQ(state(menu), GetLifeState::sName);
    ASSERT_EQ(LifeManager::getInstance()->getLifeCount(), lives + 10);
    ASSERT_TRUE(press(confirmation(), "BtnPurcharseClearingcomfrn"));
    frames(50);
    ASSERT_EQ(state(menu), PurchaseLifeState::sName);
    // The test does not call checkLoginState; the payment and the way back to the shop must have
    // refreshed the button and the text.
    EXPECT_FALSE(lifeShop()->getLoginButton()->isEnabled());
    EXPECT_EQ(text(lifeShop()->getLoginDescription()), TextManager::getText("earned_bonus_lifes"));
}

TEST_F(LivesDialogsTest, TheOfferComesBackWhenTheLaunchResetRestoresTheBonus) {
    openMainMenu();
    const std::string offer = text(lifeShop()->getLoginDescription());
    ASSERT_NE(offer, TextManager::getText("earned_bonus_lifes"));
    // The first menu must go before the store is changed, so that the second one is built from the
    // used mark.
    engine::Director::getInstance()->reset();
    SceneManager::getInstance()->reset();

    // A reward due again on a store whose bonus was used: the layout is read before the reset.
    PlayerProfile::saveFirstTimeLoginVelmoraBox();
    PlayerProfile::saveLastAwardVersion(100);
    FrontendManager* menu = openMenu(FrontendManager::ENTRY_VERSION_CHECK);
    ASSERT_NE(menu, nullptr);
    // Shows that the dialog was built with the bonus used; without this the offer at the end could
    // have been there all along.
    ASSERT_EQ(text(lifeShop()->getLoginDescription()), TextManager::getText("earned_bonus_lifes"));
    frames(1);
    // True means the bonus can be had again; one frame of the menu was enough to undo the mark
    // saved above.
    ASSERT_TRUE(PlayerProfile::loadFirstTimeLoginVelmoraBox());
    enter(menu, PurchaseLifeState::sName);
    EXPECT_TRUE(lifeShop()->getLoginButton()->isEnabled());
    EXPECT_EQ(text(lifeShop()->getLoginDescription()), offer);
}

TEST_F(LivesDialogsTest, TheHeartsAreHiddenUntilARoundStarts) {
    openMainMenu();
    ASSERT_NE(heart(), nullptr);
    for (int i = 0; i < HeartDialog::kHearts; ++i) {
        ASSERT_NE(heart()->getHeart(i), nullptr);
        EXPECT_FALSE(heart()->getHeart(i)->isVisible());
    }
}

TEST_F(LivesDialogsTest, WithThreeLivesTheThirdHeartFliesFromItsSlot) {
    PlayerProfile::saveLives(3);
    openMainMenu();
    // Hearts and slots count from 0, so the third life is index 2 for the flying heart, the slot
    // icon and "Life2Ani" alike. No frame runs in this test: all that is checked is in place as
    // soon as PlayAction returns.
    heart()->PlayAction();
    EXPECT_TRUE(heart()->getHeart(2)->isVisible());
    EXPECT_FALSE(heart()->getHeart(1)->isVisible());
    EXPECT_FALSE(menuLayer()->getLifeIcon(2)->isVisible());
    EXPECT_TRUE(menuLayer()->getLifeIcon(1)->isVisible());
    EXPECT_EQ(heart()->getAnimationManager()->getRunningSequenceName(), "Life2Ani");
    EXPECT_EQ(heart()->getFollowOnCode(), HeartDialog::kStartRound);
}

TEST_F(LivesDialogsTest, WithSixLivesTheLastHeartFliesAndTheExtraCountShowsWhatWillRemain) {
    PlayerProfile::saveLives(6);
    openMainMenu();
    // Five slots show the first five lives and the label the rest: 6 - 5 = 1. After take-off it
    // already counts one life less, 5 - 5 = 0.
    EXPECT_EQ(text(menuLayer()->getLifeLabel()), "+1");
    heart()->PlayAction();
    EXPECT_TRUE(heart()->getHeart(4)->isVisible());
    EXPECT_TRUE(menuLayer()->getLifeIcon(4)->isVisible());  // five remain: the slot stays full
    EXPECT_EQ(heart()->getAnimationManager()->getRunningSequenceName(), "Life4Ani");
    EXPECT_EQ(text(menuLayer()->getLifeLabel()), "+0");
}

TEST_F(LivesDialogsTest, WhenTheHeartLandsTheRankDialogTakesTheLifeAndTheHeartsHide) {
    PlayerProfile::saveLives(2);
    openMainMenu();
    // The menu goes with the round's start; the heart is kept to be looked at afterwards.
    engine::RefPtr<HeartDialog> flying = heart();
    flying->PlayAction();
    frames(70);
    // One of the two lives is taken by the landing, not by PlayAction, hence the frames before
    // this check.
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), 1);
    for (int i = 0; i < HeartDialog::kHearts; ++i) EXPECT_FALSE(flying->getHeart(i)->isVisible());
    // Checks only that the menu's scene was left, not which scene follows.
    EXPECT_NE(SceneManager::getInstance()->getCurrentSceneId(), SCENE_FRONTEND);
}

}  // namespace
