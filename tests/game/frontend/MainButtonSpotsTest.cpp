// Where the main buttons of the screens that follow one another come to rest, with the shipped
// layouts: a player who taps the same spot again must not press the next screen's main action. The
// results lead to the level-up, the achievement or the main menu (each of the two dialogs may be
// skipped), and the main menu's play to the prop shop's start.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FrontendFixture.h"

namespace {

struct MainButton {
    const char* screen;
    const char* state;  // the state that opens the screen
    MenuDialogSlot dialog;
    const char* selector;
};

const MainButton kResults{"the results' OK", "MyScoreMenuState", MENU_DIALOG_MY_SCORE, "BtnComforn"};
const MainButton kLevelUp{"the level-up's OK", "LevelUpState", MENU_DIALOG_LEVEL_UP, "BtnComfirm"};
const MainButton kAchievement{"the achievement's OK", "AchievementState", MENU_DIALOG_ACHIEVEMENT,
                              "onBtnComfirm"};
const MainButton kPlay{"the main menu's play", "SplashMenuState", MENU_DIALOG_RANK, "BtnPalyGame"};
const MainButton kStart{"the prop shop's start", "BuyPropStateState", MENU_DIALOG_BUY_PROP, "btnPalyClicked"};

struct Box {
    float left, bottom, right, top;
    bool overlaps(const Box& other) const {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
};

class MainButtonSpots : public FrontendFixture {
protected:
    // The button's box on screen once its dialog has come in and rests; empty when it never did.
    bool restingBox(const MainButton& button, Box& box) {
        menu->getFSM()->TransitionTo(button.state);
        auto* dialog = dynamic_cast<Dialog*>(menuLayer()->getDialogNode(button.dialog));
        if (!dialog) return false;
        for (int i = 0; i < 240 && dialog->getPresence() != Dialog::Presence::Shown; ++i) frames(1);
        if (dialog->getPresence() != Dialog::Presence::Shown) return false;
        engine::ControlButton* control = findButton(dialog->dialogNode(), button.selector);
        if (!control || !control->isVisible()) return false;
        const engine::Size& size = control->getContentSize();
        engine::Point low = control->convertToWorldSpace(engine::Point(0, 0));
        engine::Point high = control->convertToWorldSpace(engine::Point(size.width, size.height));
        box = {low.x, low.y, high.x, high.y};
        return size.width > 0 && size.height > 0;
    }

    FrontendManager* menu = nullptr;
};

TEST_F(MainButtonSpots, NoScreenPutsItsMainButtonWhereTheScreenBeforeItHadOne) {
    menu = openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    ASSERT_NE(menu, nullptr);
    const std::vector<std::pair<MainButton, MainButton>> following = {
        {kResults, kLevelUp}, {kResults, kAchievement}, {kResults, kPlay}, {kLevelUp, kAchievement},
        {kLevelUp, kPlay},    {kAchievement, kPlay},    {kPlay, kStart}};
    for (const auto& [before, after] : following) {
        Box first{}, second{};
        ASSERT_TRUE(restingBox(before, first)) << before.screen << " did not come to rest";
        ASSERT_TRUE(restingBox(after, second)) << after.screen << " did not come to rest";
        EXPECT_FALSE(first.overlaps(second))
            << after.screen << " (" << second.left << "," << second.bottom << " to " << second.right << ","
            << second.top << ") lies where " << before.screen << " was (" << first.left << "," << first.bottom
            << " to " << first.right << "," << first.top << ")";
    }
}

}  // namespace
