// The version reward at launch: who gets it, the reset it brings (also of the managers' in-memory
// copies), the dialog and its 10 lives paid once, and the way on to the daily bonus.
#include "Dialogs/DailyLoginDialog.h"
#include "Dialogs/VersionCheckDialog.h"
#include "DialogsFixture.h"

namespace {

// Launches the menu with a prepared player profile and follows the version check from its first
// update to the daily bonus. Launching builds the menu and its managers from the stored profile;
// the check itself runs on the next frame, so tests prepare the profile, launch, then run one
// frame. A rewarded player stays in the check until the dialog has been closed and its timeline
// has ended, while others go on at once. Tests that launch twice reset the director, the scenes
// and the singletons in between, and the stored profile carries over.
class VersionCheckTest : public DialogsFixture {
protected:
    // A player with progress of their own, and the stored award version `version`.
    void storePlayer(int version) {
        // The values differ from those the reset writes (7 coins against 100, level 9 against 1, a
        // score of 5000 against 0), so each check can tell a reset player from an untouched one.
        PlayerProfile::saveLastAwardVersion(version);
        PlayerProfile::saveCoins(7);
        PlayerProfile::saveLevel(9);
        PlayerProfile::saveExp(120);
        PlayerProfile::saveLives(2);
        // Only ten seconds have passed since the last free life, so the two lives stay two when
        // the managers are built.
        PlayerProfile::saveLastFreeLifeTime(static_cast<int>(kStartSeconds) - 10);
        PlayerProfile::saveHighestScore(5000);
        PlayerProfile::saveSoundMute(true);
    }

    // Runs no frame, so the caller can still look at the state before the check. The result may be
    // null and is asserted by the tests.
    FrontendManager* launch() {
        m_menu = openMenu(FrontendManager::ENTRY_VERSION_CHECK);
        return m_menu;
    }

    // Null when no reward was offered, which tests use as the sign that the check was passed over.
    VersionCheckDialog* dialog() const { return menuLayer()->getVersionCheckDialog(); }

    FrontendManager* m_menu = nullptr;
};

TEST_F(VersionCheckTest, AFreshInstallIsResetGivenCoinsAndOfferedTenLives) {
    PlayerProfile::saveLastAwardVersion(0);
    // With no login award on record the daily bonus at the end of this test starts from day 1.
    PlayerProfile::saveLoginAwardTime(0);
    ASSERT_NE(launch(), nullptr);
    frames(1);
    EXPECT_EQ(PlayerProfile::loadCoins(), 100);
    EXPECT_EQ(PlayerProfile::loadAwardVersion(), 101);
    EXPECT_EQ(PlayerProfile::loadLevel(), 1);
    EXPECT_EQ(PlayerProfile::loadTimeItems(), 3);
    EXPECT_EQ(addressRequests, 1);
    EXPECT_EQ(menuLayer()->getGoldNumLabel()->getString(), "100");

    VersionCheckDialog* offer = dialog();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getParent(), menuLayer());
    EXPECT_EQ(offer->getZOrder(), 5);
    EXPECT_EQ(offer->getLifeNumLabel()->getString(), "10");
    EXPECT_EQ(offer->getAnimationManager()->getRunningSequenceName(), "ClearingUp");
    frames(60);
    // A second after the opening the state has not moved: the dialog has no time limit and waits
    // for a press.
    EXPECT_EQ(m_menu->getFSM()->GetCurrentState(), "VersionCheckState");  // waits for the player

    // Read just before the press, because the reset's lives have been refilled meanwhile; the gift
    // is checked as a difference.
    const int lives = LifeManager::getInstance()->getLifeCount();
    press(offer, "BtnPurcharseClearingcomfrn");
    // The lives are paid and stored by the press, before the closing timeline has run.
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), lives + 10);
    EXPECT_EQ(PlayerProfile::loadLives(), lives + 10);
    // The label shows what lies above the five regular lives: with 5 before the gift there are 15,
    // shown as "+10".
    EXPECT_EQ(menuLayer()->getLifeLabel()->getString(), "+" + std::to_string(lives + 10 - 5));
    frames(10);
    EXPECT_EQ(offer->getParent(), menuLayer());  // "ClearingDown" still runs
    frames(20);
    EXPECT_EQ(offer->getParent(), nullptr);
    frames(2);
    // Then the daily bonus, which on a fresh install pays day 1.
    EXPECT_EQ(m_menu->getFSM()->GetCurrentState(), "DailyLoginState");
    ASSERT_NE(menuLayer()->getDailyLoginDialog(), nullptr);
    EXPECT_EQ(menuLayer()->getDailyLoginDialog()->getDay(), 1);
}

TEST_F(VersionCheckTest, OnlyAnAwardVersionOfAtMostOneHundredIsRewarded) {
    // 100 is the last rewarded version and 101 the first that is not. 250 shows that a higher
    // stored version is left as it is and not lowered to 101.
    for (int version : {100, 101, 250}) {
        storePlayer(version);
        ASSERT_NE(launch(), nullptr);
        frames(1);
        const bool rewarded = version <= 100;
        SCOPED_TRACE(version);
        EXPECT_EQ(PlayerProfile::loadAwardVersion(), rewarded ? 101 : version);
        EXPECT_EQ(PlayerProfile::loadCoins(), rewarded ? 100 : 7);
        EXPECT_EQ(PlayerProfile::loadLevel(), rewarded ? 1 : 9);
        EXPECT_EQ(PlayerProfile::loadHighestScore(), rewarded ? 0 : 5000);
        EXPECT_EQ(dialog() != nullptr, rewarded);
        // A rewarded player has no transition pending, as the dialog must be closed first. The
        // others have already asked for the daily bonus in the same update.
        EXPECT_EQ(m_menu->getFSM()->getPending(), rewarded ? FSM::kNoTransition : "DailyLoginState");
        // Without dropping the singletons the next round's managers would keep this round's values
        // instead of reading the newly stored player.
        engine::Director::getInstance()->reset();
        SceneManager::getInstance()->reset();
        dropSingletons();
    }
}

TEST_F(VersionCheckTest, TheResetReachesTheLevelLivesAndSoundManagers) {
    storePlayer(100);
    ASSERT_NE(launch(), nullptr);
    // The managers read the old progress when the menu was built.
    ASSERT_EQ(LevelManager::getInstance()->getLevel(), 9);
    ASSERT_EQ(LifeManager::getInstance()->getLifeCount(), 2);
    ASSERT_TRUE(SoundManager::getInstance()->isMuted());
    // The first update runs the check, which resets the stored profile and must refresh the
    // managers in the same frame.
    frames(1);
    EXPECT_EQ(LevelManager::getInstance()->getLevel(), 1);
    EXPECT_EQ(LevelManager::getInstance()->getExp(), 0);
    EXPECT_EQ(menuLayer()->getUserLevelLabel()->getString(), "1");
    EXPECT_FALSE(SoundManager::getInstance()->isMuted());
    // The reset's lives (none, regeneration clock at 0) catch up to full at the next update, and the
    // menu hears of it.
    frames(1);
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), 5);
    EXPECT_EQ(PlayerProfile::loadLives(), 5);
    for (int i = 0; i < MenuLayer::kLifeIcons; ++i)
        EXPECT_TRUE(menuLayer()->getLifeIcon(i)->isVisible()) << i;
    // A later change writes from the reset values, not the old ones.
    LevelManager::getInstance()->addExp(10);
    EXPECT_EQ(PlayerProfile::loadLevel(), 1);
    // 10 and not 130: an experience kept from before the reset would have been 120 and would have
    // been written back here with level 9.
    EXPECT_EQ(PlayerProfile::loadExp(), 10);
}

TEST_F(VersionCheckTest, TheLivesArePaidOncePerDialogHoweverOftenCloseIsPressed) {
    PlayerProfile::saveLastAwardVersion(0);
    ASSERT_NE(launch(), nullptr);
    frames(40);
    VersionCheckDialog* offer = dialog();
    ASSERT_NE(offer, nullptr);
    const int lives = LifeManager::getInstance()->getLifeCount();
    const int sounds = buttonSounds();
    press(offer, "BtnPurcharseLifeClearing");
    // Five frames leave the closing timeline running, so the next presses reach a dialog that is
    // still on the stage.
    frames(5);
    press(offer, "BtnPurcharseLifeClearing");
    // The other button closes as well, so the single payment must hold for the dialog and not for
    // each button.
    press(offer, "BtnPurcharseClearingcomfrn");
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), lives + 10);
    // The ignored presses are silent too: one sound for three presses.
    EXPECT_EQ(buttonSounds(), sounds + 1);
    EXPECT_TRUE(offer->isGiftPaid());
    frames(30);
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), lives + 10);
    EXPECT_EQ(offer->getParent(), nullptr);
    // The state changes on a frame after the dialog has left its parent, not in the same step.
    frames(1);
    EXPECT_EQ(m_menu->getFSM()->GetCurrentState(), "DailyLoginState");
}

TEST_F(VersionCheckTest, ASecondLaunchDefersTheDailyBonusOnItsFirstUpdate) {
    PlayerProfile::saveLastAwardVersion(0);
    ASSERT_NE(launch(), nullptr);
    // The first launch's update stores version 101, which is what makes the second launch an
    // unrewarded one.
    frames(1);
    engine::Director::getInstance()->reset();
    SceneManager::getInstance()->reset();
    dropSingletons();

    ASSERT_NE(launch(), nullptr);
    // Building the menu requests nothing; the request for the daily bonus comes from the update
    // that follows.
    EXPECT_EQ(m_menu->getFSM()->getPending(), FSM::kNoTransition);
    frames(1);
    EXPECT_EQ(m_menu->getFSM()->getPending(), "DailyLoginState");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(PlayerProfile::loadCoins(), 100);
    // Still the one request of the first launch: a launch without a reward adds none.
    EXPECT_EQ(addressRequests, 1);
}

}  // namespace
