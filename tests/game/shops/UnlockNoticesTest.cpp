// The notices of newly unlocked props: the cover with its gift bar, wherever a layout brings it up,
// the prompt dialog of the menu, and the layouts of the disabled rows.
#include "Dialogs/ChangeColourBigDialogDisabled.h"
#include "Dialogs/ChangeColourSmallDialogDisabled.h"
#include "Dialogs/DoubleScoreDialogDisabled.h"
#include "Dialogs/ItemFristUnclockDialog.h"
#include "ShopsFixture.h"
#include "engine/layout/LayoutReader.h"

namespace {

// The prompt and the shop come with the menu's layer, but the cover does not, so it is read from
// its own layout here.
class UnlockNoticesTest : public ShopsFixture {
protected:
    // The unlock progress is written by nothing but the profile's reset; a later release may raise it.
    static void setUnlockProgress(int value) {
        engine::UserDefault::getInstance()->setIntegerForKey(PlayerProfile::SKEY_UNCLOCK_ITEM, value);
        engine::UserDefault::getInstance()->flush();
    }

    // The shipped cover, brought up over the main menu as a layout holding it would.
    ItemFristUnclockDialog* bringUpCover() {
        // The loader library lets the reader build the game's own node classes; without the right
        // one the cast below would give null.
        engine::LayoutReader* reader =
            engine::LayoutReader::create(VelNodeLoaderLibrary::newDefaultNodeLoaderLibrary());
        auto* cover =
            dynamic_cast<ItemFristUnclockDialog*>(reader->readNodeGraphFromFile("ccb/ItemUnclockCover.ccbi"));
        // On null nothing is attached and the caller gets the null back, so a test has to check
        // for it before using the cover.
        if (cover) menuLayer()->addChild(cover, 30);
        return cover;
    }

    static std::string barName(ItemFristUnclockDialog* cover) {
        return text(cover->getItemBar()->getDescriptionLabel());
    }

    BuyPropLayer* shop() const { return menuLayer()->getBuyPropLayer(); }
};

TEST_F(UnlockNoticesTest, WithNothingUnlockedTheCoverShowsTheExtraTimeStepAndClosesWithoutAGift) {
    openMainMenu();
    // The RefPtr keeps the cover alive after the press takes it off the menu, so its parent can
    // still be read afterwards.
    engine::RefPtr<ItemFristUnclockDialog> cover = bringUpCover();
    ASSERT_NE(cover, nullptr);
    ASSERT_NE(cover->getItemBar(), nullptr);
    EXPECT_EQ(barName(cover.get()), "HOUR GLASS");
    EXPECT_EQ(text(cover->getItemBar()->getPriceLabel()), text(shop()->getPriceLabel(2)));
    EXPECT_EQ(cover->getAnimationManager()->getRunningSequenceName(), "Item2Unclock");
    // Both buttons are switched off first, so that finding them on again after the press shows
    // that closing the cover did it.
    shop()->getPlayButton()->setTouchEnabled(false);
    menuLayer()->getBuyCoinButton()->setTouchEnabled(false);

    int sounds = buttonSounds();
    ASSERT_TRUE(press(cover.get(), "BtnGetItem"));
    EXPECT_EQ(cover->getParent(), nullptr);
    // On a clean install the progress is 0, so the press closes the cover but adds no stock and
    // leaves the step counter at 0.
    EXPECT_EQ(PlayerProfile::loadTimeItems(), 0);
    EXPECT_EQ(PlayerProfile::loadShowItemID(), 0);
    EXPECT_EQ(buttonSounds(), sounds + 1);
    EXPECT_TRUE(shop()->getPlayButton()->isTouchEnabled());
    EXPECT_TRUE(menuLayer()->getBuyCoinButton()->isTouchEnabled());
    frames(2);  // the bar that handled the press goes with the frame, not during it
}

TEST_F(UnlockNoticesTest, EachStepTheProgressAllowsGivesTenAndAnnouncesTheNext) {
    setUnlockProgress(7);
    openMainMenu();
    engine::RefPtr<ItemFristUnclockDialog> cover = bringUpCover();
    struct Step {
        const char* name;
        int row;
        int showId;
    };
    // Each entry holds the name on the bar before the press, the shop row that gets the gift, and
    // the step counter after it. With progress 7 the counter goes 3, 5, 7; at 7 it is no longer
    // below the progress, so the cover closes.
    const Step steps[] = {{"HOUR GLASS", 2, 3}, {"PAINT BURKET", 3, 5}, {"ANGLE PIGGY", 4, 7}};
    for (const Step& step : steps) {
        EXPECT_EQ(barName(cover.get()), step.name);
        press(cover.get(), "BtnGetItem");
        EXPECT_EQ(BuyPropLayer::loadStock(step.row), ItemBar::kGift) << step.name;
        // No frame runs between the press and this check, so the press itself must refresh the
        // shop's label.
        EXPECT_EQ(text(shop()->getCountLabel(step.row)), "10") << step.name;
        EXPECT_EQ(PlayerProfile::loadShowItemID(), step.showId);
    }
    EXPECT_EQ(cover->getParent(), nullptr);  // the last gift closed it
    EXPECT_EQ(PlayerProfile::loadDoubleScoreItems(), 0);
    frames(2);
}

TEST_F(UnlockNoticesTest, TheCoverPicksUpWhereTheStepCounterStands) {
    setUnlockProgress(5);
    // A counter of 3 is what the hour glass step leaves behind, so the cover opens at the paint
    // step and plays that step's sequence.
    PlayerProfile::SaveShowItemID(3);
    openMainMenu();
    engine::RefPtr<ItemFristUnclockDialog> cover = bringUpCover();
    EXPECT_EQ(barName(cover.get()), "PAINT BURKET");
    EXPECT_EQ(cover->getAnimationManager()->getRunningSequenceName(), "Item3Unclock");
    press(cover.get(), "BtnGetItem");  // 5 is not below the progress: no further step
    EXPECT_EQ(PlayerProfile::loadSmallChangeColor(), 10);
    EXPECT_EQ(PlayerProfile::loadShowItemID(), 5);
    EXPECT_EQ(cover->getParent(), nullptr);
    frames(2);
}

TEST_F(UnlockNoticesTest, TheCoverTakesTheTouchesOnItButNotOnceItIsOffScreen) {
    openMainMenu();
    engine::RefPtr<ItemFristUnclockDialog> cover = bringUpCover();
    frames(1);
    EXPECT_TRUE(cover->isTouchEnabled());
    engine::RefPtr<engine::Touch> onScreen(new engine::Touch(1, engine::Point(320, 860)));
    onScreen->release();  // the RefPtr holds the one reference
    // The handler is called directly, so its answer depends on the cover and the touch point, not
    // on how touches are dispatched.
    EXPECT_TRUE(cover->ccTouchBegan(onScreen.get()));
    cover->setPosition(0, -1000);  // moved away with a dialog that holds it
    EXPECT_FALSE(cover->ccTouchBegan(onScreen.get()));
}

TEST_F(UnlockNoticesTest, ThePromptAddsTheHelpAnimationOfTheNextStep) {
    FrontendManager* menu = openMainMenu();
    ItemspromptDialog* prompt = menuLayer()->getItemsPromptDialog();
    ASSERT_NE(prompt, nullptr);
    enter(menu, ItemsPromentState::sName);
    // Bringing the prompt up already moves its counter, here from 0 to 3; the press that dismisses
    // it is not needed for that. This counter is separate from the cover's.
    EXPECT_EQ(PlayerProfile::loadlockItemID(), 3);
    // The animation is found by its tag, and the same lookup giving null later proves that it was
    // removed.
    engine::Node* help = prompt->getChangeNode()->getChildByTag(ItemspromptDialog::kAnimationTag);
    ASSERT_NE(help, nullptr);
    engine::Size window = engine::Director::getInstance()->getWinSize();
    EXPECT_EQ(help->getPosition(), engine::Point(window.width / 2, window.height / 2 + 80));

    // Nothing more is unlocked: back to the main menu, without the animation.
    press(prompt, "OnClicked");
    // The animation goes with the press itself, before any frame runs, while the return to the
    // main menu needs the frames that follow.
    EXPECT_EQ(prompt->getChangeNode()->getChildByTag(ItemspromptDialog::kAnimationTag), nullptr);
    frames(40);
    EXPECT_EQ(state(menu), SplashMenuState::sName);
}

TEST_F(UnlockNoticesTest, ThePromptRepeatsWhileTheProgressHasMoreToShow) {
    setUnlockProgress(7);
    // Starting at 3, the first showing moves the counter to 5. That is still below the progress of
    // 7, so the press brings the prompt up once more and the counter ends at 7.
    PlayerProfile::SavelockItemID(3);
    FrontendManager* menu = openMainMenu();
    ItemspromptDialog* prompt = menuLayer()->getItemsPromptDialog();
    enter(menu, ItemsPromentState::sName);
    EXPECT_EQ(PlayerProfile::loadlockItemID(), 5);
    press(prompt, "OnClicked");
    // Twice the 40 frames that the other tests allow for a single change of state.
    frames(80);  // down, then up again
    EXPECT_EQ(state(menu), ItemsPromentState::sName);
    EXPECT_EQ(PlayerProfile::loadlockItemID(), 7);
    EXPECT_NE(prompt->getChangeNode()->getChildByTag(ItemspromptDialog::kAnimationTag), nullptr);
}

TEST_F(UnlockNoticesTest, APromptPastTheLastStepShowsNoAnimation) {
    PlayerProfile::SavelockItemID(7);
    openMainMenu();
    ItemspromptDialog* prompt = menuLayer()->getItemsPromptDialog();
    // Called directly instead of through the menu's states, so only the dialog's own handling of a
    // counter at 7 is tested: it adds nothing and leaves the counter alone.
    prompt->thislayerUp();
    EXPECT_EQ(prompt->getChangeNode()->getChildByTag(ItemspromptDialog::kAnimationTag), nullptr);
    EXPECT_EQ(PlayerProfile::loadlockItemID(), 7);
}

TEST_F(UnlockNoticesTest, TheDisabledRowLayoutsBuildTheirPlainOverlays) {
    openMainMenu();
    struct Overlay {
        const char* layout;
        // Each layout must build a different class, so each entry carries its own cast; the
        // lambdas capture nothing and therefore convert to a plain function pointer.
        bool (*isRight)(engine::Node*);
    };
    const Overlay overlays[] = {
        {"ccb/BuyProp2.ccbi",
         [](engine::Node* n) { return dynamic_cast<DoubleScoreDialogDisabled*>(n) != nullptr; }},
        {"ccb/BuyProp3.ccbi",
         [](engine::Node* n) { return dynamic_cast<ChangeColourSmallDialogDisabled*>(n) != nullptr; }},
        {"ccb/BuyProp4.ccbi",
         [](engine::Node* n) { return dynamic_cast<ChangeColourBigDialogDisabled*>(n) != nullptr; }},
    };
    for (const Overlay& overlay : overlays) {
        engine::LayoutReader* reader =
            engine::LayoutReader::create(VelNodeLoaderLibrary::newDefaultNodeLoaderLibrary());
        engine::Node* node = reader->readNodeGraphFromFile(overlay.layout);
        ASSERT_NE(node, nullptr) << overlay.layout;
        EXPECT_TRUE(overlay.isRight(node)) << overlay.layout;
        // A root of the right class could still be bare, so this also requires that the layout's
        // contents were built under it.
        EXPECT_FALSE(node->getChildren().empty()) << overlay.layout;
    }
}

}  // namespace
