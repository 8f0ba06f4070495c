// The daily login bonus: when a gift is due (UTC days), which day of the seven-day streak it is and
// what is stored, the dialog that shows it and pays it on confirm.
#include "Dialogs/DailyLoginDialog.h"
#include "DialogsFixture.h"

namespace {

constexpr std::int64_t kDay = 86400;
// 00:00:00 UTC of a day.
constexpr std::int64_t kMidnight = 19675 * kDay;

class DailyLoginTest : public DialogsFixture {
protected:
    void SetUp() override {
        DialogsFixture::SetUp();
        PlayerProfile::saveLoginAwardTime(0);
        PlayerProfile::saveLastLoginBaseTime(0);
        PlayerProfile::saveLoginiSuccessionCount(1);
    }

    // One launch's check at `epochSeconds`: the day shown (0: no gift) and the counter stored after it.
    static std::pair<int, int> launchAt(std::int64_t epochSeconds) {
        setClock(epochSeconds);
        int day = DailyLoginState::checkDueDay();
        return {day, PlayerProfile::loadLoginSuccessionCount()};
    }

    // The menu opened at launch (both checks; the version reward is not due), up to the daily dialog.
    DailyLoginDialog* launchMenu() {
        m_menu = openMenu(FrontendManager::ENTRY_VERSION_CHECK);
        frames(2);
        return menuLayer() ? menuLayer()->getDailyLoginDialog() : nullptr;
    }

    FrontendManager* m_menu = nullptr;
};

TEST_F(DailyLoginTest, TheFirstLaunchEverPaysDayOneAndStartsAStreak) {
    const std::int64_t now = kMidnight + 5000;
    EXPECT_EQ(launchAt(now), std::make_pair(1, 1));
    EXPECT_EQ(PlayerProfile::loadLoginAwardTime(), now);
    EXPECT_EQ(PlayerProfile::loadLoginBaseTime(), now);
}

TEST_F(DailyLoginTest, ASecondLaunchTheSameDayPaysNothing) {
    launchAt(kMidnight + 100);
    EXPECT_EQ(launchAt(kMidnight + kDay - 1), std::make_pair(0, 1));
    EXPECT_EQ(PlayerProfile::loadLoginAwardTime(), kMidnight + 100);  // unchanged
}

TEST_F(DailyLoginTest, SevenConsecutiveDaysShowDaysOneToSevenAndTheEighthStartsAgain) {
    const std::pair<int, int> expected[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 6}, {1, 1}};
    for (int d = 0; d < 8; ++d) {
        // A different hour each day: only the UTC day counts.
        EXPECT_EQ(launchAt(kMidnight + d * kDay + (d * 7919) % kDay), expected[d]) << "launch " << d + 1;
        EXPECT_EQ(launchAt(kMidnight + d * kDay + kDay - 1).first, 0) << "second launch " << d + 1;
    }
    EXPECT_EQ(PlayerProfile::loadLoginBaseTime() / kDay, kMidnight / kDay + 7);  // the new streak's start
}

TEST_F(DailyLoginTest, ASkippedDayOrAClockSetBackRestartsTheStreak) {
    launchAt(kMidnight);
    launchAt(kMidnight + kDay);
    EXPECT_EQ(launchAt(kMidnight + 3 * kDay), std::make_pair(1, 1));  // day 3 skipped: d = 3, count 2

    launchAt(kMidnight + 4 * kDay);                                   // day 2 of the new streak
    EXPECT_EQ(launchAt(kMidnight - 2 * kDay), std::make_pair(1, 1));  // before the streak began
}

TEST_F(DailyLoginTest, TheGiftBecomesDueAtMidnightUtc) {
    EXPECT_EQ(launchAt(kMidnight - 1).first, 1);
    EXPECT_EQ(launchAt(kMidnight - 1).first, 0);
    EXPECT_EQ(launchAt(kMidnight), std::make_pair(2, 2));
}

TEST_F(DailyLoginTest, TheDialogShowsTodayAndRestartsThePlayCount) {
    setClock(kMidnight + 3600);
    PlayerProfile::SavePlaygameCount(12);
    DailyLoginDialog* dialog = launchMenu();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(m_menu->getFSM()->GetCurrentState(), "DailyLoginState");
    EXPECT_EQ(dialog->getParent(), menuLayer());
    EXPECT_EQ(dialog->getZOrder(), 5);
    EXPECT_EQ(dialog->getDay(), 1);
    for (int day = 1; day <= DailyLoginDialog::kDays; ++day) {
        ASSERT_NE(dialog->getDayPicture(day), nullptr) << day;
        EXPECT_EQ(dialog->getDayPicture(day)->isVisible(), day == 1) << day;
    }
    EXPECT_EQ(PlayerProfile::loadPlaygameCount(), 0);
    frames(30);
    EXPECT_EQ(m_menu->getFSM()->GetCurrentState(), "DailyLoginState");  // waits for the player
}

TEST_F(DailyLoginTest, ConfirmPaysTheGiftAndMovesOnToTheMainMenu) {
    setClock(kMidnight + 3600);
    const int timeItems = PlayerProfile::loadTimeItems();
    DailyLoginDialog* dialog = launchMenu();
    ASSERT_NE(dialog, nullptr);
    const int sounds = buttonSounds();
    press(dialog, "btnClickedget");
    EXPECT_EQ(PlayerProfile::loadTimeItems(), timeItems + 2);  // day 1: two time props
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(buttonSounds(), sounds + 1);
    frames(1);
    EXPECT_EQ(m_menu->getFSM()->GetCurrentState(), "SplashMenuState");
}

TEST_F(DailyLoginTest, EachDayPaysItsRowOfTheRewardTable) {
    DailyLoginDialog* dialog = launchMenu();
    ASSERT_NE(dialog, nullptr);
    struct Stock {
        int doubleScore, time, small, big, lives;
        bool operator==(const Stock& o) const {
            return doubleScore == o.doubleScore && time == o.time && small == o.small && big == o.big &&
                   lives == o.lives;
        }
    };
    auto stock = [] {
        return Stock{PlayerProfile::loadDoubleScoreItems(), PlayerProfile::loadTimeItems(),
                     PlayerProfile::loadSmallChangeColor(), PlayerProfile::loadBigChangeColor(),
                     LifeManager::getInstance()->getLifeCount()};
    };
    // The shipped table: day 1 two time props, 2 two double scores, 3 two small and 5 two big colour
    // changes, 6 four double scores, 4 two and 7 five lives; day 8 has no row.
    const Stock gifts[] = {{0, 2, 0, 0, 0}, {2, 0, 0, 0, 0}, {0, 0, 2, 0, 0}, {0, 0, 0, 0, 2},
                           {0, 0, 0, 2, 0}, {4, 0, 0, 0, 0}, {0, 0, 0, 0, 5}, {0, 0, 0, 0, 0}};
    for (int day = 1; day <= 8; ++day) {
        Stock before = stock();
        dialog->getRewardrefresh(day);
        Stock after = stock();
        Stock gained{after.doubleScore - before.doubleScore, after.time - before.time,
                     after.small - before.small, after.big - before.big, after.lives - before.lives};
        EXPECT_TRUE(gained == gifts[day - 1]) << "day " << day;
    }
    // The lives reached the menu's display: 5 regenerated + 2 + 5 lives, shown as "+7".
    EXPECT_EQ(menuLayer()->getLifeLabel()->getString(), "+" + std::to_string(stock().lives - 5));
}

TEST_F(DailyLoginTest, ADayOutsideTheCycleShowsNoPicture) {
    DailyLoginDialog* dialog = launchMenu();
    ASSERT_NE(dialog, nullptr);
    for (int day : {0, 8, -1}) {
        dialog->DialyLayerRefresh(day);
        for (int d = 1; d <= DailyLoginDialog::kDays; ++d)
            EXPECT_FALSE(dialog->getDayPicture(d)->isVisible());
    }
    dialog->DialyLayerRefresh(7);
    EXPECT_TRUE(dialog->getDayPicture(7)->isVisible());
}

}  // namespace
