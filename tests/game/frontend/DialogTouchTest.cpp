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

// One step of the way to a state: a tap on a button of the menu layer (slot -1) or of a dialog.
struct RoadStep {
    int slot;
    const char* selector;
};

struct TopBarCase {
    const char* name;
    std::vector<RoadStep> road;  // taps from the resting main menu
    const char* state;           // where the road ends
    MenuDialogSlot dialog;       // the dialog of that state
    const char* afterCoin;       // the state a tap on the coin button leads to
    const char* afterLife;       // and on the life button
    FrontendManager::FrontendEntry entry = FrontendManager::ENTRY_SPLASH_MENU;
};

// The top bar's two shop buttons under each state's dialog at rest, tapped where the player taps
// them: where the state routes a button it leads into its shop, whatever the dialog draws; where it
// routes nothing, the dialog stays.
class TopBarShopButtons : public FrontendFixture, public testing::WithParamInterface<TopBarCase> {
protected:
    std::string state() const { return m_menu ? m_menu->getFSM()->GetCurrentState() : ""; }

    static bool stepUntil(const std::function<bool()>& ready, int limit = 180) {
        for (int i = 0; i < limit && !ready(); ++i) frames(1);
        return ready();
    }

    static bool rests(MenuDialogSlot slot) {
        auto* dialog = dynamic_cast<Dialog*>(menuLayer()->getDialogNode(slot));
        return dialog && stepUntil([dialog] { return dialog->getPresence() == Dialog::Presence::Shown; });
    }

    static bool nothingSlides() {
        for (int slot = 0; slot < MENU_DIALOG_COUNT; ++slot)
            if (auto* dialog =
                    dynamic_cast<Dialog*>(menuLayer()->getDialogNode(static_cast<MenuDialogSlot>(slot)));
                dialog && dialog->isSliding())
                return false;
        return true;
    }

    // Walks the case's road with taps and waits for its dialog to rest; false when it cannot.
    bool reachTheState() {
        const TopBarCase& c = GetParam();
        PlayerProfile::saveCoins(500);
        m_menu = openMenu(c.entry);
        if (!m_menu) return false;
        if (c.entry == FrontendManager::ENTRY_SPLASH_MENU && !rests(MENU_DIALOG_RANK)) return false;
        for (const RoadStep& step : c.road) {
            engine::Node* root = step.slot < 0
                                     ? static_cast<engine::Node*>(menuLayer())
                                     : menuLayer()->getDialogNode(static_cast<MenuDialogSlot>(step.slot));
            engine::ControlButton* button = findButton(root, step.selector);
            if (!button) return false;
            std::string before = state();
            tap(centreOf(button));
            if (!stepUntil([&] { return state() != before; }) || !stepUntil(nothingSlides)) return false;
        }
        return state() == c.state && rests(c.dialog);
    }

    // Whether some dialog shows anything at `spot`: the player would see the bar there dimmed.
    static bool aDialogLiesOver(const engine::Point& spot) {
        for (int slot = 0; slot < MENU_DIALOG_COUNT; ++slot)
            if (Dialog::drawsAt(menuLayer()->getDialogNode(static_cast<MenuDialogSlot>(slot)), spot))
                return true;
        return false;
    }

    // Taps the coin (or life) button where the player sees it, once the case's dialog rests.
    void tapAndCheck(bool coins) {
        const TopBarCase& c = GetParam();
        ASSERT_TRUE(reachTheState()) << "the road to " << c.state << " did not lead there";
        engine::ControlButton* button =
            coins ? menuLayer()->getBuyCoinButton() : menuLayer()->getBuyLifeButton();
        ASSERT_NE(button, nullptr);
        const std::string expected = coins ? c.afterCoin : c.afterLife;
        const bool routed = expected != c.state;
        const engine::Point spot = centreOf(button);
        const bool dimmed = aDialogLiesOver(spot);
        if (routed) {
            EXPECT_FALSE(dimmed) << "a button that answers must not look dimmed";
        }
        const int soundsBefore = buttonSounds();

        tap(spot);
        if (routed) {
            EXPECT_TRUE(stepUntil([&] { return state() == expected; })) << "still in " << state();
            EXPECT_TRUE(rests(expected == PurchaseCoinState::sName ? MENU_DIALOG_PURCHASE_COIN
                                                                   : MENU_DIALOG_PURCHASE_LIFE));
        } else {
            frames(60);
            EXPECT_EQ(state(), c.state);
            auto* dialog = dynamic_cast<Dialog*>(menuLayer()->getDialogNode(c.dialog));
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->getPresence(), Dialog::Presence::Shown) << "the dialog on screen was moved on";
        }
        // Where the bar shows undimmed its button answers with its sound, routed or not.
        EXPECT_EQ(buttonSounds() - soundsBefore, dimmed ? 0 : 1);
    }

    FrontendManager* m_menu = nullptr;
};

TEST_P(TopBarShopButtons, TheCoinButtonGoesWhereTheStateRoutesIt) {
    tapAndCheck(true);
}

TEST_P(TopBarShopButtons, TheLifeButtonGoesWhereTheStateRoutesIt) {
    tapAndCheck(false);
}

INSTANTIATE_TEST_SUITE_P(
    States, TopBarShopButtons,
    testing::Values(
        TopBarCase{
            "MainMenu", {}, "SplashMenuState", MENU_DIALOG_RANK, "PurchaseCoinState", "PurchaseLifeState"},
        TopBarCase{"Settings",
                   {{MENU_DIALOG_RANK, "BtnClickedSetting"}},
                   "SettingsState",
                   MENU_DIALOG_SETTINGS,
                   "PurchaseCoinState",
                   "PurchaseLifeState"},
        TopBarCase{"LivesJustBought",
                   {{-1, "BtnClickedBuyLife"}, {MENU_DIALOG_PURCHASE_LIFE, "BtbBuyLifeClicked"}},
                   "GetLifeState",
                   MENU_DIALOG_GET_LIFE,
                   "PurchaseLifeState",
                   "PurchaseLifeState"},
        TopBarCase{"LifeShop",
                   {{-1, "BtnClickedBuyLife"}},
                   "PurchaseLifeState",
                   MENU_DIALOG_PURCHASE_LIFE,
                   "PurchaseCoinState",
                   "PurchaseLifeState"},
        TopBarCase{"CoinShop",
                   {{-1, "BtnClickedBuyGold"}},
                   "PurchaseCoinState",
                   MENU_DIALOG_PURCHASE_COIN,
                   "PurchaseCoinState",
                   "PurchaseLifeState"},
        TopBarCase{"PropShop",
                   {{MENU_DIALOG_RANK, "BtnPalyGame"}},
                   "BuyPropStateState",
                   MENU_DIALOG_BUY_PROP,
                   "BuyPropStateState",
                   "BuyPropStateState"},
        TopBarCase{"RoundResults",
                   {},
                   "MyScoreMenuState",
                   MENU_DIALOG_MY_SCORE,
                   "MyScoreMenuState",
                   "MyScoreMenuState",
                   FrontendManager::ENTRY_MY_SCORE}),
    [](const testing::TestParamInfo<TopBarCase>& info) { return std::string(info.param.name); });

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
