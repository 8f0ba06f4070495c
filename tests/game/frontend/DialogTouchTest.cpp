// Taps on the main menu while its dialogs come and go, with the shipped layouts: what a dialog shows
// takes the taps that land on it, sliding in and out included, so the menu's own buttons beneath it
// never get them; once it rests, its buttons and the menu's buttons beside it answer again.
#include <functional>

#include "FrontendFixture.h"

namespace {

struct SlideCase {
    const char* name;
    const char* opener;  // the button that opens the dialog from the main menu
    const char* state;   // the dialog's state
    MenuDialogSlot dialog;
    const char* closer;        // the dialog's close button, which leads back to the main menu
    bool lifeButton;           // the menu button the close button slides over: life, else coins
    const char* pressedState;  // where a press of that menu button leads from the resting dialog
};

class DialogSlides : public FrontendFixture, public testing::WithParamInterface<SlideCase> {
protected:
    std::string state() const { return m_menu ? m_menu->getFSM()->GetCurrentState() : ""; }

    // Steps frames until `ready` holds, at most `limit`; whether it held.
    static bool stepUntil(const std::function<bool()>& ready, int limit = 120) {
        for (int i = 0; i < limit && !ready(); ++i) frames(1);
        return ready();
    }

    // Opens the main menu, lets the rank dialog come to rest and taps the case's way to its dialog.
    Dialog* openTheDialog() {
        const SlideCase& c = GetParam();
        m_menu = openMenu(FrontendManager::ENTRY_SPLASH_MENU);
        Dialog* rank = dynamic_cast<Dialog*>(menuLayer()->getDialogNode(MENU_DIALOG_RANK));
        if (!rank || !stepUntil([&] { return rank->getPresence() == Dialog::Presence::Shown; }))
            return nullptr;
        engine::ControlButton* opener = findButton(menuLayer(), c.opener);
        if (!opener) return nullptr;
        tap(centreOf(opener));
        if (!stepUntil([&] { return state() == c.state; })) return nullptr;
        return dynamic_cast<Dialog*>(menuLayer()->getDialogNode(c.dialog));
    }

    engine::ControlButton* menuButton() const {
        return GetParam().lifeButton ? menuLayer()->getBuyLifeButton() : menuLayer()->getBuyCoinButton();
    }

    FrontendManager* m_menu = nullptr;
};

TEST_P(DialogSlides, ATapOnTheMenuButtonUnderTheSlidingCloseButtonReachesNeither) {
    const SlideCase& c = GetParam();
    Dialog* dialog = openTheDialog();
    ASSERT_NE(dialog, nullptr);
    engine::ControlButton* close = findButton(dialog->dialogNode(), c.closer);
    ASSERT_NE(close, nullptr);
    engine::Point spot = centreOf(menuButton());

    // Coming in, the close button overshoots over the menu's button for a moment.
    ASSERT_TRUE(stepUntil([&] { return covers(close, spot); }));
    ASSERT_EQ(dialog->getPresence(), Dialog::Presence::Opening);
    tap(spot);
    ASSERT_TRUE(stepUntil([&] { return dialog->getPresence() == Dialog::Presence::Shown; }));
    frames(30);
    EXPECT_EQ(state(), c.state) << "the tap went to a button beneath the dialog";
    EXPECT_EQ(dialog->getFollowOnCode(), Dialog::kNothingFollows);

    // Leaving, it swings up over the menu's button again before it drops.
    tap(centreOf(close));
    ASSERT_EQ(dialog->getPresence(), Dialog::Presence::Closing);
    ASSERT_TRUE(stepUntil([&] { return covers(close, spot); }));
    tap(spot);
    ASSERT_TRUE(stepUntil([&] { return state() != c.state; }));
    frames(30);
    EXPECT_EQ(state(), SplashMenuState::sName) << "the tap changed where the closing dialog leads";
}

TEST_P(DialogSlides, OnceTheDialogRestsTheMenuButtonBesideItAnswers) {
    const SlideCase& c = GetParam();
    Dialog* dialog = openTheDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(stepUntil([&] { return dialog->getPresence() == Dialog::Presence::Shown; }));
    EXPECT_FALSE(Dialog::drawsAt(dialog->dialogNode(), centreOf(menuButton())));
    tap(centreOf(menuButton()));
    EXPECT_TRUE(stepUntil([&] { return state() == c.pressedState; }));
}

INSTANTIATE_TEST_SUITE_P(
    Menu, DialogSlides,
    testing::Values(SlideCase{"SettingsUnderLife", "BtnClickedSetting", "SettingsState", MENU_DIALOG_SETTINGS,
                              "onButtonClose", true, "PurchaseLifeState"},
                    SlideCase{"SettingsUnderCoins", "BtnClickedSetting", "SettingsState",
                              MENU_DIALOG_SETTINGS, "onButtonClose", false, "PurchaseCoinState"},
                    SlideCase{"CoinShopUnderLife", "BtnClickedBuyGold", "PurchaseCoinState",
                              MENU_DIALOG_PURCHASE_COIN, "BtnBuyLayerClose", true, "PurchaseLifeState"}),
    [](const testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

using DialogTouchTest = FrontendFixture;

// A press in the main menu that the rank dialog, at rest, does not cover still reaches the top bar.
TEST_F(DialogTouchTest, TheRestingMainMenuLeavesTheTopBarToItsButtons) {
    FrontendManager* menu = openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    frames(60);
    tap(centreOf(menuLayer()->getBuyCoinButton()));
    frames(60);
    EXPECT_EQ(menu->getFSM()->GetCurrentState(), PurchaseCoinState::sName);
}

}  // namespace
