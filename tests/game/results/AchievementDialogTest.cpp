// The achievement dialog: what it shows of the next waiting level and how it pays each kind of prize.
#include "ResultsFixture.h"

namespace {

using AchievementDialogTest = ResultsFixture;

// One expected payment: a prize of this kind must raise the integer stored under the key by the
// paid amount.
struct PrizeCase {
    int kind;
    const char* key;  // the profile key the prize goes to; null: nothing is paid
    int paid;
};

class PrizeKinds : public ResultsFixture, public testing::WithParamInterface<PrizeCase> {};

// Gives seven stores the same start value, makes one level of the kind under test reachable and
// lets the dialog show it. Checking all seven afterwards catches a prize that lands in the wrong
// store as well as one that is missing.
TEST_P(PrizeKinds, EachKindIsPaidIntoItsOwnStore) {
    const PrizeCase& c = GetParam();
    // The condition of 1 is met by the single bomb recorded below; the prize is 4 of the kind
    // under test.
    rowOf(AchievementType_UseBombCount, 1) = {1, c.kind, 4, "img_achv_bomb_1", "Use a bomb", "unit"};
    writeAchievementTable();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const char* keys[] = {PlayerProfile::SKEY_EXP,
                          PlayerProfile::SKEY_COINS,
                          PlayerProfile::SKEY_DOUBLE_SCORE_ITEMS,
                          PlayerProfile::SKEY_TIME_ITEMS,
                          PlayerProfile::SKEY_SMALL_CHANGE_COLOR,
                          PlayerProfile::SKEY_BIG_CHANGE_COLOR,
                          PlayerProfile::SKEY_HADCOIN};
    // Starting from 10 tells adding from overwriting: a prize of 4 must leave 14, not 4.
    for (const char* key : keys) store->setIntegerForKey(key, 10);
    store->flush();
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    AchievementManager::getInstance()->recordAchievement(AchievementType_UseBombCount, 1);

    AchievementDialog* dialog = achievementDialog();
    ASSERT_NE(dialog, nullptr);
    // A marker text, so that a label left untouched can be told from one that was set to some
    // number.
    dialog->getAwardNumLabel()->setString("before");
    dialog->playAction();

    for (const char* key : keys) {
        // The null test has to come first, because comparing a std::string with a null pointer is
        // undefined.
        bool paidHere = c.key && std::string(key) == c.key;
        // A coin prize shows up in two places: kind 2 raises SKEY_COINS and SKEY_HADCOIN, both
        // from 10 to 14.
        bool hadCoin = c.kind == 2 && std::string(key) == PlayerProfile::SKEY_HADCOIN;
        EXPECT_EQ(store->getIntegerForKey(key), paidHere || hadCoin ? 10 + c.paid : 10) << key;
    }
    // Kind 7 pays nothing and leaves the number label alone, yet the unit and the description are
    // still filled in.
    EXPECT_EQ(dialog->getAwardNumLabel()->getString(), c.key ? "4" : "before");
    EXPECT_EQ(dialog->getAwardTypeLabel()->getString(), "unit");
    EXPECT_EQ(dialog->getDescriptionLabel()->getString(), "Use a bomb");
    EXPECT_FALSE(dialog->getPendingLevelUp());
    // Showing the level uses it up, even when its kind paid nothing.
    EXPECT_FALSE(AchievementManager::getInstance()->hasNewAchievement());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrizeKinds,
                         testing::Values(PrizeCase{1, PlayerProfile::SKEY_EXP, 4},
                                         PrizeCase{2, PlayerProfile::SKEY_COINS, 4},
                                         PrizeCase{3, PlayerProfile::SKEY_DOUBLE_SCORE_ITEMS, 4},
                                         PrizeCase{4, PlayerProfile::SKEY_TIME_ITEMS, 4},
                                         PrizeCase{5, PlayerProfile::SKEY_SMALL_CHANGE_COLOR, 4},
                                         PrizeCase{6, PlayerProfile::SKEY_BIG_CHANGE_COLOR, 4},
                                         PrizeCase{7, nullptr, 0}));

// Two levels wait and each playAction() shows one of them: first the bomb level, whose picture
// exists, then the coin level, whose picture does not.
TEST_F(AchievementDialogTest, TheIconIsTheLevelsPictureAndAMissingOneKeepsTheLast) {
    rowOf(AchievementType_UseBombCount, 1) = {1, 3, 1, "img_achv_bomb_1", "Use a bomb", "x"};
    rowOf(AchievementType_UsehascoinCount, 1) = {1, 3, 1, "img_no_such_icon", "Have coins", "x"};
    writeAchievementTable();
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    AchievementManager::getInstance()->recordAchievement(AchievementType_UseBombCount, 1);
    AchievementManager::getInstance()->recordAchievement(AchievementType_UsehascoinCount, 1);
    AchievementDialog* dialog = achievementDialog();
    engine::Sprite* icon = dialog->getAwardSprite();
    // Changing the picture must not move the sprite, so its place is noted before the first
    // change.
    engine::Point placed = icon->getPosition();
    engine::SpriteFrame* before = icon->getSpriteFrame();

    dialog->playAction();
    engine::SpriteFrame* bomb = icon->getSpriteFrame();
    EXPECT_NE(bomb, before);
    // The table holds the bare name; the picture lies under img/mainmenu with .png added. Textures
    // are compared, not frames, since this second sprite need not share the icon's frame object.
    engine::Sprite* expected = engine::Sprite::create("img/mainmenu/img_achv_bomb_1.png");
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(bomb->getTexture(), expected->getTexture());
    EXPECT_EQ(icon->getPosition(), placed);

    dialog->playAction();  // its icon does not exist
    EXPECT_EQ(icon->getSpriteFrame(), bomb);
    EXPECT_EQ(dialog->getDescriptionLabel()->getString(), "Have coins");
}

// The test places no threshold, so the rows keep their condition of 1000000000 and no level waits.
TEST_F(AchievementDialogTest, WithNothingWaitingNothingChangesOrIsPaid) {
    writeAchievementTable();
    PlayerProfile::saveCoins(30);
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    AchievementDialog* dialog = achievementDialog();
    std::string description = dialog->getDescriptionLabel()->getString();
    dialog->playAction();
    EXPECT_EQ(dialog->getDescriptionLabel()->getString(), description);
    EXPECT_EQ(PlayerProfile::loadCoins(), 30);
    EXPECT_EQ(soundsOf(SOUND_LEVEL_UP), 1);  // the fanfare all the same
}

TEST_F(AchievementDialogTest, ANonExperiencePrizeStillAnnouncesTheExperienceChange) {
    rowOf(AchievementType_UseBombCount, 1) = {1, 3, 2, "img_achv_bomb_1", "Use a bomb", "x"};
    writeAchievementTable();
    openMenu(FrontendManager::ENTRY_SPLASH_MENU);
    AchievementManager::getInstance()->recordAchievement(AchievementType_UseBombCount, 1);
    int changes = 0;
    struct Counter {
        int* count;
        bool onChange(const CEventObject*) {
            ++*count;
            return true;
        }
    } counter{&changes};
    // Subscribing this late keeps events raised while the menu opened or the bomb was recorded out
    // of the count.
    LevelManager::getInstance()->subscribeEvent(LevelManager::Event_EXP_CHANGE,
                                                EventSubscriber(&counter, &Counter::onChange));
    achievementDialog()->playAction();
    // The subscriber points at a local variable, so it has to be withdrawn before the test
    // returns; otherwise the manager would keep a dangling pointer.
    LevelManager::getInstance()->unsubscribeEvent(LevelManager::Event_EXP_CHANGE,
                                                  EventSubscriber(&counter, &Counter::onChange));
    EXPECT_EQ(changes, 1);
}

}  // namespace
