// The settings dialog: switches (and the sound's speaker) that show what is stored (also when the store
// changed after the dialog was built), muting and unmuting with the button sound, the notification setting,
// the closings and the way to the tutorial after the closing timeline.
#include <string>
#include <vector>

#include "Dialogs/SettingsDialog.h"
#include "DialogsFixture.h"
#include "Start/LoadingScene.h"

namespace {

class SettingsDialogTest : public DialogsFixture {
protected:
    // The menu with the settings dialog opened from the main menu, its opening timeline ended.
    SettingsDialog* openSettings() {
        // Each call replaces m_menu, so a loop that opens the dialog again has to reset the
        // director and the scene manager first. A failed opening gives nullptr, which the callers
        // assert on before they use the dialog.
        m_menu = openMenu(FrontendManager::ENTRY_SPLASH_MENU);
        if (!m_menu) return nullptr;
        frames(2);
        m_menu->getFSM()->TransitionTo(SettingsState::sName);
        frames(40);
        return menuLayer()->getSettingsDialog();
    }

    static bool shows(engine::ControlButton* button) { return button->isVisible() && button->isEnabled(); }
    // The speaker pictures drawn anywhere in the dialog, by file.
    static std::vector<std::string> speakersShown(engine::Node* node) {
        std::vector<std::string> shown;
        if (!node->isVisibleInTree()) return shown;
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node); sprite && sprite->getTexture()) {
            const std::string& file = sprite->getTexture()->getSourceFile();
            if (file.find("img_icon_sound") != std::string::npos) shown.push_back(file);
        }
        for (engine::Node* child : node->getChildren())
            for (std::string& file : speakersShown(child)) shown.push_back(std::move(file));
        return shown;
    }
    // Exactly one button of each switch shows, the one of the setting given, and one speaker, the one
    // of the sound's setting.
    static void expectSwitchesShow(SettingsDialog* dialog, bool muted, bool notifications) {
        EXPECT_EQ(shows(dialog->getSoundOnButton()), !muted);
        EXPECT_EQ(shows(dialog->getSoundOffButton()), muted);
        EXPECT_EQ(shows(dialog->getNotificationOnButton()), notifications);
        EXPECT_EQ(shows(dialog->getNotificationOffButton()), !notifications);
        EXPECT_EQ(speakersShown(dialog), std::vector<std::string>{muted ? "img/setting/img_icon_sound_off.png"
                                                                        : "img/setting/img_icon_sound.png"});
    }

    // Set by openSettings or directly by a test. The pointer is stale once the menu scene has been
    // replaced or the director reset.
    FrontendManager* m_menu = nullptr;
};

TEST_F(SettingsDialogTest, TheSwitchesShowTheStoredSettings) {
    // The four combinations of the two flags, so a switch wired to the other setting's value
    // cannot pass.
    const struct {
        bool muted, notifications;
    } cases[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    for (const auto& stored : cases) {
        PlayerProfile::saveSoundMute(stored.muted);
        PlayerProfile::saveEnableNotification(stored.notifications);
        SettingsDialog* dialog = openSettings();
        ASSERT_NE(dialog, nullptr);
        SCOPED_TRACE(testing::Message()
                     << "muted " << stored.muted << ", notifications " << stored.notifications);
        expectSwitchesShow(dialog, stored.muted, stored.notifications);
        // Showing stores nothing.
        EXPECT_EQ(PlayerProfile::loadSoundMute(), stored.muted);
        EXPECT_EQ(PlayerProfile::loadEnableNotification(), stored.notifications);
        // Drops this pass's scenes and sound manager, so the next pass builds a new menu against
        // the newly stored values. The dialog pointer must not be used after this.
        engine::Director::getInstance()->reset();
        SceneManager::getInstance()->reset();
        SoundManager::destroyInstance();
    }
}

TEST_F(SettingsDialogTest, AFreshInstallShowsWhatTheLaunchResetStored) {
    // The dialog is built with the menu, before the version check's reset turns notifications off.
    PlayerProfile::saveLastAwardVersion(0);
    // With no award version and no award time stored, the profile looks like a new install when
    // the version check runs.
    PlayerProfile::saveLoginAwardTime(0);
    m_menu = openMenu(FrontendManager::ENTRY_VERSION_CHECK);
    ASSERT_NE(m_menu, nullptr);
    frames(1);
    // These two assertions are preconditions: they prove that the reset has run and turned
    // notifications off. Without them the button checks below could pass for another reason.
    ASSERT_EQ(PlayerProfile::loadAwardVersion(), 101);
    ASSERT_FALSE(PlayerProfile::loadEnableNotification());
    m_menu->getFSM()->TransitionTo(SettingsState::sName);
    frames(40);
    SettingsDialog* dialog = menuLayer()->getSettingsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shows(dialog->getNotificationOffButton()));
    EXPECT_FALSE(shows(dialog->getNotificationOnButton()));
    EXPECT_TRUE(shows(dialog->getSoundOnButton()));
    EXPECT_FALSE(shows(dialog->getSoundOffButton()));

    // The first press turns notifications on: the switch and the store agree.
    press(dialog->getNotificationOffButton());
    EXPECT_TRUE(PlayerProfile::loadEnableNotification());
    EXPECT_TRUE(shows(dialog->getNotificationOnButton()));
}

// The dialog is opened once and the same object is reused in each pass, so the switches have to be
// refreshed on opening and not just when the dialog is built.
TEST_F(SettingsDialogTest, EveryOpeningShowsTheSettingsStoredSinceTheLast) {
    SettingsDialog* dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    // The muted value flips from each case to the next, so a dialog still showing the previous
    // pass's buttons fails.
    const struct {
        bool muted, notifications;
    } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& stored : cases) {
        // Closing takes 0.35 s, about 21 frames at 60 per second; 40 frames leave time for the
        // state change that follows, which the assertion below confirms.
        dialog->thisLayerDowntoRankUp();
        frames(40);
        ASSERT_EQ(m_menu->getFSM()->GetCurrentState(), "SplashMenuState");
        // Written while the dialog is away, as the launch's reset writes them.
        PlayerProfile::saveSoundMute(stored.muted);
        PlayerProfile::saveEnableNotification(stored.notifications);
        m_menu->getFSM()->TransitionTo(SettingsState::sName);
        frames(40);
        SCOPED_TRACE(testing::Message()
                     << "muted " << stored.muted << ", notifications " << stored.notifications);
        expectSwitchesShow(dialog, stored.muted, stored.notifications);
        // getSoundState is true when sound is on, the opposite sense of the stored mute flag.
        EXPECT_EQ(dialog->getSoundState(), !stored.muted);
        EXPECT_EQ(dialog->getNotificationState(), stored.notifications);
    }
}

TEST_F(SettingsDialogTest, AMutedPlayerUnmutesWithTheFirstPressAndHearsIt) {
    PlayerProfile::saveSoundMute(true);
    SettingsDialog* dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(SoundManager::getInstance()->isMuted());
    const int before = buttonSounds();

    press(dialog->getSoundOffButton());
    EXPECT_FALSE(SoundManager::getInstance()->isMuted());
    EXPECT_FALSE(PlayerProfile::loadSoundMute());
    expectSwitchesShow(dialog, false, PlayerProfile::loadEnableNotification());
    EXPECT_EQ(buttonSounds(), before + 1);

    press(dialog->getSoundOnButton());
    EXPECT_TRUE(SoundManager::getInstance()->isMuted());
    EXPECT_TRUE(PlayerProfile::loadSoundMute());
    expectSwitchesShow(dialog, true, PlayerProfile::loadEnableNotification());
    EXPECT_EQ(buttonSounds(), before + 1);  // turning off is silent
}

// Both directions make the button sound here, hence before + 2 after two presses; the sound switch
// differs, as turning it off is silent.
TEST_F(SettingsDialogTest, TheNotificationSwitchStoresItsStateWithTheButtonSound) {
    PlayerProfile::saveEnableNotification(true);
    SettingsDialog* dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    const int before = buttonSounds();
    press(dialog->getNotificationOnButton());
    EXPECT_FALSE(PlayerProfile::loadEnableNotification());
    EXPECT_TRUE(shows(dialog->getNotificationOffButton()));
    press(dialog->getNotificationOffButton());
    EXPECT_TRUE(PlayerProfile::loadEnableNotification());
    EXPECT_TRUE(shows(dialog->getNotificationOnButton()));
    EXPECT_EQ(buttonSounds(), before + 2);
}

TEST_F(SettingsDialogTest, HelpSwitchesSceneOnlyWhenTheClosingTimelineHasEnded) {
    SettingsDialog* dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    // Preset to the other destination, so finding LOADING_HELP at the end proves that the closing
    // wrote it.
    LoadingScene::setLoadingContent(LOADING_MENU);
    const int before = buttonSounds();
    press(dialog, "onPressHelpbutton");
    EXPECT_EQ(buttonSounds(), before + 1);
    EXPECT_EQ(dialog->getFollowOnCode(), SettingsDialog::kToHelp);
    EXPECT_EQ(dialog->getAnimationManager()->getRunningSequenceName(), "settingLayerDown");
    // 10 frames are about 0.17 s, less than half of the 0.35 s timeline, so no scene may be
    // waiting yet.
    frames(10);
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(SceneManager::getInstance()->getCurrentScene(), m_menu);
    // Stop on the frame of the switch: on the next one the loading scene moves on to the tutorial.
    // The menu scene goes with the switch: read its state on each frame before it.
    int waited = 10;
    std::string lastState;
    // The count starts at the 10 frames already run, and the limit of 40 ends the loop if the
    // switch never comes. Past the loop m_menu may not be dereferenced, which is why the state was
    // copied into lastState.
    for (; waited < 40 && SceneManager::getInstance()->getCurrentScene() == m_menu; ++waited) {
        lastState = m_menu->getFSM()->GetCurrentState();
        frames(1);
    }
    EXPECT_GE(waited, 20);  // "settingLayerDown" lasts 0.35 s
    engine::Scene* loading = SceneManager::getInstance()->getCurrentScene();
    // The cast gives nullptr for a null scene as well as for a scene of another type, so one
    // assertion covers both.
    ASSERT_NE(dynamic_cast<LoadingScene*>(loading), nullptr);
    EXPECT_EQ(LoadingScene::getLoadingContent(), LOADING_HELP);
    EXPECT_EQ(lastState, "SettingsState");  // no menu state followed
}

TEST_F(SettingsDialogTest, EachClosingLeadsToItsStateAfterTheTimeline) {
    // Each pair holds an operation name as runOperation takes it and the state expected once the
    // timeline has ended.
    const std::pair<const char*, const char*> cases[] = {
        {"thisLayerDowntoRankUp", "SplashMenuState"},
        {"thisLayerDownAndCoinUp", "PurchaseCoinState"},
        {"thisLayerDownAndLifeUp", "PurchaseLifeState"},
    };
    for (const auto& [operation, state] : cases) {
        SettingsDialog* dialog = openSettings();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->runOperation(operation));
        // After 5 frames (0.08 s) the timeline is still running and the state must not have moved;
        // 30 more bring the total to 35, past the roughly 21 it needs.
        frames(5);
        EXPECT_EQ(m_menu->getFSM()->GetCurrentState(), "SettingsState") << operation;
        frames(30);
        EXPECT_EQ(m_menu->getFSM()->GetCurrentState(), state) << operation;
        engine::Director::getInstance()->reset();
        SceneManager::getInstance()->reset();
    }
}

TEST_F(SettingsDialogTest, TheCloseButtonReturnsToTheMainMenu) {
    SettingsDialog* dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    const int before = buttonSounds();
    // Goes through the button's selector, so the layout's wiring is tested along with the closing
    // itself.
    press(dialog, "onButtonClose");
    EXPECT_EQ(buttonSounds(), before + 1);
    frames(30);
    EXPECT_EQ(m_menu->getFSM()->GetCurrentState(), "SplashMenuState");
}

TEST_F(SettingsDialogTest, TheMenusCoinButtonHandsOverToTheCoinShop) {
    SettingsDialog* dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    // The button belongs to the menu layer, not to the dialog. With the dialog open, the press
    // must set the dialog's follow-on code and leave the state change to the end of its timeline.
    menuLayer()->onPressBuyCoin(nullptr);
    EXPECT_EQ(dialog->getFollowOnCode(), SettingsDialog::kToCoinShop);
    frames(30);
    EXPECT_EQ(m_menu->getFSM()->GetCurrentState(), "PurchaseCoinState");
}

}  // namespace
