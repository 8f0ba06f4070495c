// The main menu layer, read from the shipped layout: the status display, the shop buttons by state,
// the Back key and the start of a round.
#include <filesystem>
#include <fstream>

#include "FrontendFixture.h"
#include "Start/LoadingScene.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/resource/TextureCache.h"

namespace {

using MenuLayerTest = FrontendFixture;

// One profile and what the display must show for it: `icons` is the number of visible heart icons
// and `extra` the text of the label beside them. The text is compared even when `extraShown` is
// false, so a hidden label must still read "+0".
struct LivesCase {
    int lives;
    int icons;
    const char* extra;
    bool extraShown;
    bool countdownShown;
};

class LifeDisplay : public FrontendFixture, public testing::WithParamInterface<LivesCase> {};

// The lives go into the profile before the menu opens, because the fixture has dropped LifeManager
// and the new one has to start from the saved number.
TEST_P(LifeDisplay, ShowsIconsExtraLivesAndTheCountdown) {
    const LivesCase& c = GetParam();
    PlayerProfile::saveLives(c.lives);
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    MenuLayer* layer = menuLayer();
    ASSERT_NE(layer, nullptr);
    frames(1);
    int shown = 0;
    for (int i = 0; i < MenuLayer::kLifeIcons; ++i) {
        ASSERT_NE(layer->getLifeIcon(i), nullptr) << "life" << i;
        // Each visible icon must have as many visible icons before it as its index. With icons 0
        // and 2 lit, i is 2 while shown is 1, so a gap fails even when the total is right.
        if (layer->getLifeIcon(i)->isVisible()) {
            EXPECT_EQ(i, shown) << "icons fill from the first";
            ++shown;
        }
    }
    EXPECT_EQ(shown, c.icons);
    EXPECT_EQ(layer->getLifeLabel()->getString(), c.extra);
    EXPECT_EQ(layer->getLifeLabel()->isVisible(), c.extraShown);
    EXPECT_EQ(layer->getLifeTimeLabel()->isVisible(), c.countdownShown);
    if (c.countdownShown) {
        EXPECT_EQ(layer->getLifeTimeLabel()->getString(), "08:00");
        // Clock::advance takes seconds, although setSimulated takes milliseconds. 75 seconds off
        // 08:00 leaves 480 - 75 = 405 seconds, shown as 06:45 once a frame has refreshed the
        // label.
        engine::Clock::advance(75);
        frames(1);
        EXPECT_EQ(layer->getLifeTimeLabel()->getString(), "06:45");
    } else {
        EXPECT_EQ(layer->getLifeTimeLabel()->getString(), "00:00");  // never touched
    }
}

// Five lives is the boundary: all icons are lit, nothing is left over and the countdown stops.
// With seven, the two beyond the icons move into the label as "+2".
INSTANTIATE_TEST_SUITE_P(Lives, LifeDisplay,
                         testing::Values(LivesCase{0, 0, "+0", false, true},
                                         LivesCase{3, 3, "+0", false, true},
                                         LivesCase{5, 5, "+0", false, false},
                                         LivesCase{7, 5, "+2", true, false}));

TEST_F(MenuLayerTest, ShowsCoinsLevelAndExperienceOfTheProfile) {
    PlayerProfile::saveCoins(345);
    PlayerProfile::saveLevel(4);
    PlayerProfile::saveExp(LevelManager::getLevelUpNeededExp(4) * 379 / 1000);  // 37.9 % shows as 37
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    MenuLayer* layer = menuLayer();
    EXPECT_EQ(layer->getGoldNumLabel()->getString(), "345");
    EXPECT_EQ(layer->getUserLevelLabel()->getString(), "4");
    EXPECT_EQ(layer->getExpPercentLabel()->getString(), "37%");
    ASSERT_NE(layer->getExpBar(), nullptr);
    // The bar keeps the fraction that the label cuts off, so it is compared with the manager's own
    // value and not with 37.
    EXPECT_FLOAT_EQ(layer->getExpBar()->getPercentage(), LevelManager::getInstance()->getExpPercent() * 100);
}

// The gain takes 60 of 300 to 180 of 300, a way of 40 points. At two seconds for 100 points that
// lasts 0.8 s, so half of it, 20 points, is done after 0.4 s.
TEST_F(MenuLayerTest, AnExperienceGainAnimatesTheBarAtTwoSecondsPerFullBar) {
    PlayerProfile::saveExp(60);  // 20 % of level 1's 300
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    MenuLayer* layer = menuLayer();
    LevelManager::getInstance()->addExp(120);  // 60 %
    layer->refreshEXP(true);
    frames(24);  // 0.4 s
    // The tolerance covers the action's first frame counting as time 0: 24 frames give 23 steps of
    // about 0.83 points, which puts the bar near 39.2.
    EXPECT_NEAR(layer->getExpBar()->getPercentage(), 40, 1.5);
    EXPECT_EQ(layer->getExpPercentLabel()->getString(),
              std::to_string(static_cast<int>(layer->getExpBar()->getPercentage())) + "%");
    frames(21);  // 0.75 s
    EXPECT_LT(layer->getExpBar()->getPercentage(), 60);
    frames(6);  // past 0.8 s (an action's first frame is its time 0)
    EXPECT_FLOAT_EQ(layer->getExpBar()->getPercentage(), 60);
    EXPECT_EQ(layer->getExpPercentLabel()->getString(), "60%");
    // The label is refreshed by a scheduled callback while the bar moves. It has to be unscheduled
    // on arrival, or it would go on running every frame.
    EXPECT_FALSE(layer->isScheduled("refreshEXPPercent"));
}

// Two animations run in sequence: 80 to 100 takes 0.4 s and 0 to 30 takes 0.6 s, 1.0 s together.
// The level label keeps the old number until the bar is full, so the player sees the level change
// at the moment the bar empties.
TEST_F(MenuLayerTest, ALevelUpFillsTheBarShowsTheLevelThenRefillsFromEmpty) {
    PlayerProfile::saveExp(240);  // 80 % of level 1
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    MenuLayer* layer = menuLayer();
    // The gain makes 480 points, of which level 1 uses up 300. The 180 left count towards level 2.
    ASSERT_TRUE(LevelManager::getInstance()->addExp(240));  // level 2, 180 of 600: 30 %
    layer->refreshEXP(true);
    frames(23);  // 0.383 s
    EXPECT_GT(layer->getExpBar()->getPercentage(), 95);
    EXPECT_EQ(layer->getUserLevelLabel()->getString(), "1");
    frames(3);  // 0.417 s: full, then the refill began
    EXPECT_EQ(layer->getUserLevelLabel()->getString(), "2");
    EXPECT_LT(layer->getExpBar()->getPercentage(), 5);
    frames(32);  // 0.95 s
    EXPECT_LT(layer->getExpBar()->getPercentage(), 30);
    frames(4);  // past 1.0 s
    EXPECT_FLOAT_EQ(layer->getExpBar()->getPercentage(), 30);
    EXPECT_EQ(layer->getExpPercentLabel()->getString(), "30%");
}

// Without a gain the target equals the current percentage, and refreshEXP then animates as for a
// level-up: 50 to 100, then 0 to 50, one second each. The level label still reads 1, since only
// the animation goes round.
TEST_F(MenuLayerTest, AnUnchangedPercentageRunsTheFullBarPath) {
    PlayerProfile::saveExp(150);  // 50 %
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    MenuLayer* layer = menuLayer();
    layer->refreshEXP(true);
    frames(62);  // 1.0 s to fill the other half, then the refill from empty began
    EXPECT_EQ(layer->getUserLevelLabel()->getString(), "1");
    EXPECT_LT(layer->getExpBar()->getPercentage(), 5);
    frames(61);  // 1.0 s back to 50
    EXPECT_FLOAT_EQ(layer->getExpBar()->getPercentage(), 50);
}

// `coin` and `life` are the operations that a press of each shop button must ask of the state's
// dialog.
struct ShopCase {
    const char* state;
    MenuDialogSlot dialog;
    const char* coin;  // "" for nothing
    const char* life;
};

class ShopButtons : public FrontendFixture, public testing::WithParamInterface<ShopCase> {};

TEST_P(ShopButtons, AskTheDialogOnScreenToCloseIntoTheShop) {
    const ShopCase& c = GetParam();
    // Every dialog the layer builds is replaced by a FakeDialog, so the shared journal also
    // records a request sent to the wrong one. The layouts must be written before openMenu, which
    // builds the dialogs from them.
    for (int slot = 0; slot < kMenuDialogsBuiltWithLayer; ++slot)
        provideDialog(static_cast<MenuDialogSlot>(slot));
    FrontendManager* menu = openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    MenuLayer* layer = menuLayer();
    menu->getFSM()->TransitionTo(c.state);
    ASSERT_EQ(menu->getFSM()->GetCurrentState(), c.state);
    // Entering the state may already have asked operations of its dialog. Clearing the journal
    // here leaves only what the two presses cause.
    FakeDialog::journal.clear();

    // The event is sent straight to the button, past the touch dispatcher, so a dialog lying over
    // it cannot take the press. No frame runs between the two presses, so the closing dialog has
    // no time to finish and change the state before the second.
    layer->getBuyCoinButton()->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
    std::vector<std::string> expected;
    if (*c.coin) expected.push_back(c.coin);
    EXPECT_EQ(operationsOf(c.dialog), expected);
    layer->getBuyLifeButton()->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
    if (*c.life) expected.push_back(c.life);
    EXPECT_EQ(operationsOf(c.dialog), expected);
    EXPECT_EQ(FakeDialog::journal.size(), expected.size()) << "no other dialog is asked";
    // The sound belongs to the press and not to its result: it is counted twice even in states
    // that route neither button.
    EXPECT_EQ(buttonSounds(), 2);
}

// A shop's own button asks nothing while that shop is open. In GetLifeState both buttons have an
// operation, and the last five states ignore both.
INSTANTIATE_TEST_SUITE_P(
    States, ShopButtons,
    testing::Values(
        ShopCase{"SplashMenuState", MENU_DIALOG_RANK, "thisRankLayerDownCoinUp", "thisRankLayerDownLifeUp"},
        ShopCase{"SettingsState", MENU_DIALOG_SETTINGS, "thisLayerDownAndCoinUp", "thisLayerDownAndLifeUp"},
        ShopCase{"GetLifeState", MENU_DIALOG_GET_LIFE, "thisLayerDowntoBuyLifeUp",
                 "thisLayerDowntoBuyLifeUpNotfromGetLife"},
        ShopCase{"PurchaseLifeState", MENU_DIALOG_PURCHASE_LIFE, "thisLayerDownAndLCoinUp", ""},
        ShopCase{"PurchaseCoinState", MENU_DIALOG_PURCHASE_COIN, "", "thisLayerDownAndLLifeUp"},
        ShopCase{"BuyPropStateState", MENU_DIALOG_BUY_PROP, "", ""},
        ShopCase{"MyScoreMenuState", MENU_DIALOG_MY_SCORE, "", ""},
        ShopCase{"LevelUpState", MENU_DIALOG_LEVEL_UP, "", ""},
        ShopCase{"AchievementState", MENU_DIALOG_ACHIEVEMENT, "", ""},
        ShopCase{"ItemsDetialState", MENU_DIALOG_ITEMS_DETAIL, "", ""}));

// playButtonBusy makes the fake answer true to "getIsPlayButtonPressed". The handlers must ask
// that before any operation, or a shop could open while a round is being started.
TEST_F(MenuLayerTest, ShopButtonsOnlySoundWhileThePlayButtonIsBeingHandled) {
    provideDialog(MENU_DIALOG_RANK);
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    FakeDialog::journal.clear();
    FakeDialog::playButtonBusy = true;
    menuLayer()->onPressBuyCoin(nullptr);
    menuLayer()->onPressBuyLife(nullptr);
    EXPECT_TRUE(FakeDialog::journal.empty());
    EXPECT_EQ(buttonSounds(), 2);
}

TEST_F(MenuLayerTest, ShopButtonsDoNothingWhenTheDialogOnScreenIsNotBuilt) {
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    menuLayer()->onPressBuyCoin(nullptr);
    EXPECT_EQ(buttonSounds(), 1);
    EXPECT_EQ(menuLayer()->getRankDialog<FakeDialog>(), nullptr);
}

TEST_F(MenuLayerTest, BackTwiceOpensOneQuitDialogAndFreezesTheMenu) {
    provideDialog(MENU_DIALOG_QUIT);
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    MenuLayer* layer = menuLayer();
    layer->keyBackClicked();
    layer->keyBackClicked();
    int quitDialogs = 0;
    for (engine::Node* child : layer->getChildren())
        if (child->getTag() == MenuLayer::kQuitDialogTag) ++quitDialogs;
    EXPECT_EQ(quitDialogs, 1);
    EXPECT_EQ(layer->getChildByTag(MenuLayer::kQuitDialogTag)->getZOrder(), 20);
    EXPECT_NE(layer->getQuitDialog<FakeDialog>(), nullptr);
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    // The count covers both presses: the music is paused twice although only one dialog exists.
    EXPECT_EQ(m_sound->callsOf(engine::RecordingSoundEngine::Op::PauseMusic).size(), 2u);
}

TEST_F(MenuLayerTest, BackWithoutAQuitDialogLeavesTheMenuRunning) {
    // A quit dialog that cannot be built: its layout (searched before the shipped one) is broken.
    std::filesystem::create_directories(m_root / "layouts" / "ccb");
    // The temporary stream closes at the end of this statement, so the cut-off layout is on disk
    // before the menu looks for it.
    std::ofstream(m_root / "layouts" / "ccb" / "Quit.ccbi") << "<layout><node class=";
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    menuLayer()->keyBackClicked();
    // The menu may freeze only when there is a dialog to release it; otherwise the player would be
    // stuck on a paused screen.
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
}

TEST_F(MenuLayerTest, TheHeartDialogIsBuiltWhenTheLayerEntersTheStage) {
    provideDialog(MENU_DIALOG_HEART);
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    engine::Node* heart = menuLayer()->getChildByTag(MenuLayer::kHeartDialogTag);
    ASSERT_NE(heart, nullptr);
    // The tag and the dialog slot must lead to the same node, so that callers using either way
    // reach one dialog.
    EXPECT_EQ(heart, menuLayer()->getDialogNode(MENU_DIALOG_HEART));
    EXPECT_NE(dynamic_cast<FakeDialog*>(heart)->getAnimationManager(), nullptr);
}

TEST_F(MenuLayerTest, PlayTakesALifeAndSwitchesToTheGameThroughTheLoadingScene) {
    PlayerProfile::saveLives(2);
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    menuLayer()->playReduceLifeAnimation();
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), 1);
    // The life is written to the profile at once, not only taken from the manager's count.
    EXPECT_EQ(PlayerProfile::loadLives(), 1);
    EXPECT_EQ(LoadingScene::getLoadingContent(), LOADING_GAME);
    // No frame has run since the switch, so the loading scene is still the director's next scene,
    // while SceneManager already reports it as current.
    EXPECT_NE(dynamic_cast<LoadingScene*>(engine::Director::getInstance()->getNextScene()), nullptr);
    EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneId(), SCENE_LOADING);
}

TEST_F(MenuLayerTest, PlayWithoutALifeStartsNothing) {
    PlayerProfile::saveLives(0);
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    menuLayer()->playReduceLifeAnimation();
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), 0);
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
}

TEST_F(MenuLayerTest, ANewFreeLifeShowsAtOnce) {
    PlayerProfile::saveLives(2);
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    engine::Clock::advance(LifeManager::kRegenerationPeriod);
    frames(1);
    // Icons count from 0, so index 2 is the third life, the one gained when a full period has
    // passed.
    EXPECT_TRUE(menuLayer()->getLifeIcon(2)->isVisible());
}

}  // namespace

TEST_F(MenuLayerTest, TheDialogsPicturesWaitUndecodedUntilADialogShows) {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // The fixture does not drop the texture cache, so pictures left by earlier tests would distort
    // the counts below.
    textures->removeAllTextures();
    auto output = engine::SdlRenderer::createOffscreen(640, 960);
    ASSERT_NE(output, nullptr);
    // Frames need a renderer to draw into here, since the test depends on which pictures get
    // drawn. The director receives a plain pointer, which is taken back at the end, before
    // `output` is destroyed.
    engine::Director::getInstance()->setRenderer(output.get());
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    ASSERT_NE(menuLayer(), nullptr);
    frames(3);  // the menu drawn, its dialogs waiting off stage
    const size_t waiting = textures->getDeferredCount();
    // The dialogs live with the menu, their pictures read but not decoded.
    EXPECT_GE(waiting, 10u);
    EXPECT_FALSE(textures->isDeferDecoding());  // only while the dialogs are built

    // The first dialog that shows decodes its pictures, and only those.
    FrontendManager::requestStateLater("SettingsState");
    // The state change was only requested, so frames must run to carry it out and bring the
    // settings dialog on screen.
    frames(60);
    const size_t stillWaiting = textures->getDeferredCount();
    EXPECT_LT(stillWaiting, waiting);
    // A count of zero would mean that one dialog had decoded the pictures of all the others too.
    EXPECT_GT(stillWaiting, 0u);
    engine::Director::getInstance()->setRenderer(nullptr);
}
