// The prop shop before a round and its detail dialog: prices, buying with coins, the way to the coin
// and life shops, and the start of a round through the heart animation.
#include <sqlite3.h>

#include "Shell/GameTypes.h"
#include "ShopsFixture.h"

namespace {

// Stands for the program being killed after the next `allowed` commits of the store: SQLite's commit
// hook turns every later commit back, so nothing more reaches the file. Hooks every connection opened
// while installed.
class CommitCutter {
public:
    // SQLite runs an auto extension for each connection it opens from now on. A connection that is
    // already open gets no hook, so the store has to be closed before a cutter is made and opened
    // again while it exists. The cast only fits the parameter's type; SQLite calls attach with the
    // arguments it declares.
    CommitCutter() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&attach)); }
    // Cancelling spares later connections, but those opened meanwhile keep their hook. Setting the
    // count back to -1 makes that hook let every commit through.
    ~CommitCutter() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&attach));
        s_allowed = -1;
    }
    // 0 turns back the very next commit. The count is shared by all hooked connections, so a
    // commit on any of them uses it up.
    static void allow(int commits) { s_allowed = commits; }
    static void allowAll() { s_allowed = -1; }

private:
    // An error code returned here would make the opening of the connection fail.
    static int attach(sqlite3* db, char**, const sqlite3_api_routines*) {
        sqlite3_commit_hook(db, &onCommit, nullptr);
        return SQLITE_OK;
    }
    // A result other than zero makes SQLite roll the transaction back. With 1 allowed, the first
    // commit passes and leaves 0; the second and all later ones are turned back, as the count
    // stays at 0. A negative count means no limit and is not counted down.
    static int onCommit(void*) {
        if (s_allowed < 0) return 0;
        if (s_allowed == 0) return 1;
        --s_allowed;
        return 0;
    }
    // Static because SQLite calls the hook as a plain function, without an object. It starts at
    // -1, so a new cutter cuts nothing until allow() is called.
    static inline int s_allowed = -1;
};

class PropShopTest : public ShopsFixture {
protected:
    FrontendManager* openShop() {
        FrontendManager* menu = openMainMenu();
        enter(menu, BuyPropState::sName);
        return menu;
    }
    BuyPropLayer* shop() const { return menuLayer()->getBuyPropLayer(); }

    // A buy press on row 1..4, as its button sends it.
    void buy(int row) {
        shop()->getBuyButton(row)->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
    }
};

TEST_F(PropShopTest, EachRowShowsItsOwnPropsPriceForTheLevel) {
    openShop();
    ASSERT_NE(shop(), nullptr);
    ASSERT_TRUE(shop()->hasPrices());
    PropData* props = PropData::getInstance();
    ASSERT_NE(props, nullptr);
    // In the order of the shop's rows: double score, extra time, one block, four blocks. A row
    // that took its neighbour's price would fail here if the two prices differ.
    const float expected[] = {
        props->getRewardScoresDataByLevel(1).price, props->getRewardTimeDataByLevel(1).price,
        props->getChangeColorOneBlockByLevle(1).price, props->getChangeColorFourBlockByLevel(1).price};
    for (int row = 1; row <= BuyPropLayer::kRows; ++row) {
        EXPECT_FLOAT_EQ(shop()->getPrice(row), expected[row - 1]) << row;
        char shown[16];
        std::snprintf(shown, sizeof shown, "%.0f", expected[row - 1]);
        EXPECT_EQ(text(shop()->getPriceLabel(row)), shown) << row;
        // Rows 1 to 4 carry the tags 10 to 13, which makes 9 and 14 the nearest tags of no row.
        EXPECT_EQ(shop()->getBuyButton(row)->getTag(), 9 + row);
    }
}

// One buy press on one row. The stock starts empty, so a stockAfter of 1 is the prop just bought
// and 0 a refused purchase, after which the coins must be unchanged.
struct BuyCase {
    const char* name;
    int row;
    int coinsBefore;
    int coinsAfter;
    int stockAfter;
    bool toCoinShop;
};

class PropShopBuyTest : public PropShopTest, public testing::WithParamInterface<BuyCase> {};

TEST_P(PropShopBuyTest, BuysWhenTheCoinsReachThePriceAndSendsThePlayerToTheCoinShopOtherwise) {
    const BuyCase& c = GetParam();
    PlayerProfile::saveCoins(c.coinsBefore);
    FrontendManager* menu = openShop();
    float price = shop()->getPrice(c.row);
    // With a price of zero, the cases that are short of coins could not be refused.
    ASSERT_GT(price, 0);
    int sounds = buttonSounds();
    buy(c.row);
    // Coins, stock and labels are read before any frame runs: the press itself must complete the
    // purchase. Only the change of state waits for the timeline.
    EXPECT_EQ(PlayerProfile::loadCoins(), c.coinsAfter);
    EXPECT_EQ(BuyPropLayer::loadStock(c.row), c.stockAfter);
    EXPECT_EQ(text(shop()->getCountLabel(c.row)), std::to_string(c.stockAfter));
    EXPECT_EQ(text(menuLayer()->getGoldNumLabel()), std::to_string(c.coinsAfter));
    EXPECT_EQ(buttonSounds(), sounds + 1);
    frames(40);
    EXPECT_EQ(state(menu), c.toCoinShop ? PurchaseCoinState::sName : BuyPropState::sName);
}

// Shipped prices at level 1: double score 20, extra time 20, small colour 30, big colour 50.
INSTANTIATE_TEST_SUITE_P(Cases, PropShopBuyTest,
                         testing::Values(BuyCase{"ExactlyThePrice", 1, 20, 0, 1, false},
                                         BuyCase{"MoreThanThePrice", 2, 75, 55, 1, false},
                                         BuyCase{"BigColourExactly", 4, 50, 0, 1, false},
                                         BuyCase{"OneCoinShort", 4, 49, 49, 0, true},
                                         BuyCase{"NoCoins", 3, 0, 0, 0, true}),
                         [](const testing::TestParamInfo<BuyCase>& info) { return info.param.name; });

// The 150.5 of the first entry is the price under test, shown and charged by the shop's row 1. The
// fraction makes the rounded label, the comparison and the charge differ.
const char* kFractionalRewards = R"(<?xml version="1.0" encoding="UTF-8"?>
<Import>
  <Row><id>1</id><type>0</type><unlockLevel>1</unlockLevel><extraReward>3</extraReward><minInterval>10</minInterval>
    <maxInterval>16</maxInterval><probability>0.5</probability><introduction>Score test</introduction><buyType>1</buyType>
    <price>150.5</price></Row>
  <Row><id>2</id><type>1</type><unlockLevel>1</unlockLevel><extraReward>5</extraReward><minInterval>10</minInterval>
    <maxInterval>16</maxInterval><probability>0.5</probability><introduction>Time test</introduction><buyType>1</buyType>
    <price>7</price></Row>
</Import>)";

TEST_F(PropShopTest, AFractionalPriceIsComparedWholeAndChargedTruncated) {
    // Written before the shop is opened; the fixture's SetUp has dropped the PropData instance, so
    // the prices are read from this table.
    writeAsset("xml/rewardPropData.xml", kFractionalRewards);
    PlayerProfile::saveCoins(151);
    openShop();
    EXPECT_EQ(text(shop()->getPriceLabel(1)), "150");  // "%.0f" of 150.5
    buy(1);
    // 151 reaches 150.5, and the charge is cut to 150, which leaves 1.
    EXPECT_EQ(PlayerProfile::loadCoins(), 1);
    EXPECT_EQ(PlayerProfile::loadDoubleScoreItems(), 1);

    PlayerProfile::saveCoins(150);
    buy(1);  // 150 < 150.5: not affordable, although 150 is what it would cost
    EXPECT_EQ(PlayerProfile::loadCoins(), 150);
    EXPECT_EQ(PlayerProfile::loadDoubleScoreItems(), 1);
    // Read without running any frames: the refusal has already chosen where the shop goes when its
    // timeline ends.
    EXPECT_EQ(shop()->getFollowOnCode(), BuyPropLayer::kToPurchaseCoin);
}

TEST_F(PropShopTest, APurchaseReachesTheFileWholeOrNotAtAllWhereverTheProgramIsKilled) {
    engine::UserDefault::destroyInstance();  // reopened under the cutter
    CommitCutter cutter;
    openShop();
    // A purchase written in one commit is lost whole with 0 and kept whole with 1 or 2. Were coins
    // and stock committed separately, 1 would let only one of them through, for example 55 coins
    // with a stock of 0.
    for (int commits : {0, 1, 2}) {
        SCOPED_TRACE("killed after " + std::to_string(commits) + " commits of the purchase");
        CommitCutter::allowAll();
        PlayerProfile::saveCoins(75);
        PlayerProfile::SaveTimeItems(0);
        // The limit begins only after the starting values are stored, so it counts the commits of
        // the purchase and not theirs.
        CommitCutter::allow(commits);
        buy(2);  // extra time, 20 coins
        CommitCutter::allowAll();
        engine::UserDefault::destroyInstance();  // what was not committed dies with the program
        // The instance was destroyed, so these reads open the store again and see what the file
        // holds, not what the purchase left in memory.
        const int coins = PlayerProfile::loadCoins(), stock = PlayerProfile::loadTimeItems();
        EXPECT_TRUE((coins == 75 && stock == 0) || (coins == 55 && stock == 1))
            << "the file holds " << coins << " coins and " << stock << " extra-time props";
    }
}

TEST_F(PropShopTest, ABuyButtonOfNoRowBuysNothingButRefreshesTheCoinsAndSounds) {
    FrontendManager* menu = openShop();
    PlayerProfile::saveCoins(500);  // behind the display's back
    engine::RefPtr<engine::ControlButton> stray = engine::ControlButton::create();
    for (int tag : {9, 14, -1}) {
        stray->setTag(tag);
        int sounds = buttonSounds();
        // Called directly, as the stray button is not part of the shop and press() would not find
        // it.
        shop()->buyClicked(stray.get());
        EXPECT_EQ(buttonSounds(), sounds + 1) << tag;
    }
    EXPECT_EQ(PlayerProfile::loadCoins(), 500);
    for (int row = 1; row <= BuyPropLayer::kRows; ++row) EXPECT_EQ(BuyPropLayer::loadStock(row), 0);
    EXPECT_EQ(text(menuLayer()->getGoldNumLabel()), "500");
    frames(40);
    EXPECT_EQ(state(menu), BuyPropState::sName);
}

TEST_F(PropShopTest, AFailedPurchaseRewritesTheCountsFromTheStoreBeforeTheShopLeaves) {
    openShop();
    PlayerProfile::SaveTimeItems(3);
    PlayerProfile::SaveBigChangeColor(2);
    // No row has 99 in the store, so each label that is not rewritten gives itself away, also in
    // the rows whose count is 0.
    for (int row = 1; row <= BuyPropLayer::kRows; ++row) shop()->getCountLabel(row)->setString("99");
    // The test saves no coins, so the purchase is refused. Row 2 must then show the stored 3 and
    // not 4.
    buy(2);
    EXPECT_EQ(text(shop()->getCountLabel(1)), "0");
    EXPECT_EQ(text(shop()->getCountLabel(2)), "3");
    EXPECT_EQ(text(shop()->getCountLabel(3)), "0");
    EXPECT_EQ(text(shop()->getCountLabel(4)), "2");
}

TEST_F(PropShopTest, ShowingTheShopRefreshesTheCounts) {
    FrontendManager* menu = openMainMenu();
    PlayerProfile::SaveSmallChangeColor(4);  // e.g. a gift since the menu was built
    enter(menu, BuyPropState::sName);
    EXPECT_EQ(text(shop()->getCountLabel(3)), "4");
}

TEST_F(PropShopTest, PlayWithoutLivesLeadsToTheLifeShopAndASecondPressIsIgnored) {
    PlayerProfile::saveLives(0);
    FrontendManager* menu = openShop();
    int sounds = buttonSounds();
    ASSERT_TRUE(press(shop(), "btnPalyClicked"));
    EXPECT_TRUE(shop()->isPlayPressed());
    EXPECT_FALSE(shop()->getPlayButton()->isEnabled());
    // Sent to the handler itself, so that its own guard is tested and not merely the disabled
    // button.
    shop()->clickComfirn(shop()->getPlayButton());  // the second press, before the timeline ends
    EXPECT_EQ(buttonSounds(), sounds + 1);
    EXPECT_EQ(PlayerProfile::loadPlaygameCount(), 0);  // nothing is counted without a life
    frames(40);
    EXPECT_EQ(state(menu), PurchaseLifeState::sName);
    // The completion released the guard.
    EXPECT_FALSE(shop()->isPlayPressed());
    EXPECT_TRUE(shop()->getPlayButton()->isEnabled());
}

TEST_F(PropShopTest, PlayWithALifeCountsTheRoundAndStartsItThroughTheHeart) {
    PlayerProfile::saveLives(3);
    openShop();
    HeartDialog* heart = dynamic_cast<HeartDialog*>(menuLayer()->getChildByTag(MenuLayer::kHeartDialogTag));
    ASSERT_NE(heart, nullptr);
    press(shop(), "btnPalyClicked");
    press(shop(), "btnPalyClicked");  // ignored: the guard holds until a shop timeline completes
    EXPECT_EQ(PlayerProfile::loadPlaygameCount(), 1);
    EXPECT_TRUE(heart->getHeart(2)->isVisible());
    EXPECT_EQ(heart->getAnimationManager()->getRunningSequenceName(), "Life2Ani");
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), 3);  // the life goes when the heart lands
    // The round starts only when the heart has landed; until then the menu stays and all three
    // lives are kept.
    frames(80);
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), 2);
    EXPECT_NE(SceneManager::getInstance()->getCurrentSceneId(), SCENE_FRONTEND);
}

// A detail button's selector and the row, from 1, whose prop it must describe.
struct DetailCase {
    const char* selector;
    int row;
};

class PropShopDetailTest : public PropShopTest, public testing::WithParamInterface<DetailCase> {};

TEST_P(PropShopDetailTest, EachDetailButtonDescribesItsOwnRowsPropAndLeadsBackToTheShop) {
    FrontendManager* menu = openShop();
    float price = 0;
    std::string introduction;
    // readProp fills price and introduction for the row at level 1, and gives a second source for
    // the expected text.
    ASSERT_TRUE(BuyPropLayer::readProp(GetParam().row, 1, price, introduction));
    PropData* props = PropData::getInstance();
    // Taken straight from the table in row order, so a mix-up of rows that readProp and the dialog
    // share would still be noticed.
    const std::string byRow[] = {props->getRewardScoresDataByLevel(1).introduction,
                                 props->getRewardTimeDataByLevel(1).introduction,
                                 props->getChangeColorOneBlockByLevle(1).introduction,
                                 props->getChangeColorFourBlockByLevel(1).introduction};
    ASSERT_TRUE(press(shop(), GetParam().selector));
    ItemsDetialDialog* detail = menuLayer()->getItemsDetialDialog();
    ASSERT_NE(detail, nullptr);
    // Read before any frame runs: the press must fill in the text, so the dialog does not come up
    // with that of another row.
    EXPECT_EQ(text(detail->getDescription()), byRow[GetParam().row - 1]);
    EXPECT_EQ(text(detail->getDescription()), introduction);
    frames(40);
    EXPECT_EQ(state(menu), ItemsDetialState::sName);
    press(detail, "OnClicked");
    frames(40);
    EXPECT_EQ(state(menu), BuyPropState::sName);
}

INSTANTIATE_TEST_SUITE_P(Rows, PropShopDetailTest,
                         testing::Values(DetailCase{"Item1Detial", 1}, DetailCase{"Item2Detial", 2},
                                         DetailCase{"Item3Detial", 3}, DetailCase{"Item4Detial", 4}));

TEST_F(PropShopTest, AnotherRowLeavesTheDescriptionAsItWas) {
    openShop();
    ItemsDetialDialog* detail = menuLayer()->getItemsDetialDialog();
    // A real row first, so that a text cleared or replaced by the calls below would show. 5 and 0
    // lie just outside the rows 1 to 4.
    detail->refreshDescription(2);
    std::string shown = text(detail->getDescription());
    detail->refreshDescription(5);
    detail->refreshDescription(0);
    EXPECT_EQ(text(detail->getDescription()), shown);
}

TEST_F(PropShopTest, CloseReturnsToTheMainMenu) {
    FrontendManager* menu = openShop();
    int sounds = buttonSounds();
    press(shop(), "btnCloseClicked");
    EXPECT_EQ(buttonSounds(), sounds + 1);
    frames(40);
    EXPECT_EQ(state(menu), SplashMenuState::sName);
}

}  // namespace
