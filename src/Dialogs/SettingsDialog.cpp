#include "Dialogs/SettingsDialog.h"

#include "Frontend/MenuStates.h"
#include "Progress/PlayerProfile.h"
#include "Shell/SceneManager.h"
#include "Shell/SoundManager.h"
#include "engine/app/Director.h"

namespace {
const char* kOpening = "settingLayerUp";
const char* kClosing = "settingLayerDown";
}  // namespace

const LayoutTable<SettingsDialog>& SettingsDialog::layoutTable() {
    static const LayoutTable<SettingsDialog> table{
        {
            bindMember<&SettingsDialog::m_soundOnButton>("ButtonSound"),
            bindMember<&SettingsDialog::m_soundOffButton>("btnSound"),
            bindMember<&SettingsDialog::m_notificationOnButton>("ButtonNOtification"),
            bindMember<&SettingsDialog::m_notificationOffButton>("BtnNOtification"),
            bindMember<&SettingsDialog::m_soundOnIcon>("IconSoundOn"),
            bindMember<&SettingsDialog::m_soundOffIcon>("IconSoundOff"),
        },
        {
            bindSelector("onPressSoundSwitchbutton", &SettingsDialog::onPressSoundClicked),
            bindSelector("onPressSoundSwitchbuttonoff", &SettingsDialog::onPressSoundClicked),
            bindSelector("onPressNotificationSwitchPress", &SettingsDialog::onPressNotificationClicked),
            bindSelector("onPressNotificationSwitchPressoff", &SettingsDialog::onPressNotificationClicked),
            bindSelector("onPressHelpbutton", &SettingsDialog::onHelpSoundClicked),
            bindSelector("onButtonClose", &SettingsDialog::onButtonCloseClicked),
        },
        {
            bindOperation<&SettingsDialog::thisLayerUpformRank>("thisLayerUpformRank"),
            bindOperation<&SettingsDialog::thisLayerDowntoRankUp>("thisLayerDowntoRankUp"),
            bindOperation<&SettingsDialog::thisLayerDownAndCoinUp>("thisLayerDownAndCoinUp"),
            bindOperation<&SettingsDialog::thisLayerDownAndLifeUp>("thisLayerDownAndLifeUp"),
        },
        {},
        {
            toState(kToRank, SplashMenuState::sName),
            toState(kToCoinShop, PurchaseCoinState::sName),
            toState(kToLifeShop, PurchaseLifeState::sName),
            callOnCode(kToHelp, &SettingsDialog::switchToHelp),
        },
    };
    return table;
}

void SettingsDialog::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    showStoredSettings();
}

void SettingsDialog::showStoredSettings() {
    // Shows what is stored: a dialog that claimed "on" for a muted player would make the first press
    // mute again and look like it did nothing.
    m_soundOn = !PlayerProfile::loadSoundMute();
    m_notificationOn = PlayerProfile::loadEnableNotification();
    showSound(m_soundOn);
    showSwitch(m_notificationOnButton.get(), m_notificationOffButton.get(), m_notificationOn);
}

void SettingsDialog::onEnter() {
    DialogLayer::onEnter();
    if (!getAnimationManager()) setFollowOnCode(kNothingFollows);
}

void SettingsDialog::thisLayerUpformRank() {
    // The dialog is built with the menu, before the launch's version check may reset the store (a
    // fresh install turns notifications off there), and lives as long as the menu: only a read at each
    // opening is sure to show what is stored now.
    showStoredSettings();
    openWith(kOpening);
}

void SettingsDialog::thisLayerDowntoRankUp() {
    closeWith(kClosing, kToRank);
}

void SettingsDialog::thisLayerDownAndCoinUp() {
    closeWith(kClosing, kToCoinShop);
}

void SettingsDialog::thisLayerDownAndLifeUp() {
    closeWith(kClosing, kToLifeShop);
}

void SettingsDialog::showSwitch(engine::ControlButton* onButton, engine::ControlButton* offButton, bool on) {
    if (onButton) {
        onButton->setVisible(on);
        onButton->setEnabled(on);
    }
    if (offButton) {
        offButton->setVisible(!on);
        offButton->setEnabled(!on);
    }
}

void SettingsDialog::showSound(bool on) {
    showSwitch(m_soundOnButton.get(), m_soundOffButton.get(), on);
    if (m_soundOnIcon) m_soundOnIcon->setVisible(on);
    if (m_soundOffIcon) m_soundOffIcon->setVisible(!on);
}

void SettingsDialog::setSoundState(bool on) {
    m_soundOn = on;
    SoundManager* sound = SoundManager::getInstance();
    sound->mute(!on);
    PlayerProfile::saveSoundMute(!on);
    showSound(on);
    // Only now: turning the sound on is confirmed by hearing it; turning it off stays silent.
    if (on) sound->playSFX(SOUND_BUTTON, false);
}

void SettingsDialog::setNotificationState(bool on) {
    m_notificationOn = on;
    PlayerProfile::saveEnableNotification(on);
    showSwitch(m_notificationOnButton.get(), m_notificationOffButton.get(), on);
}

void SettingsDialog::onPressSoundClicked(engine::Ref*) {
    setSoundState(!m_soundOn);
}

void SettingsDialog::onPressNotificationClicked(engine::Ref*) {
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    setNotificationState(!m_notificationOn);
}

void SettingsDialog::onHelpSoundClicked(engine::Ref*) {
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    thisLayerDowntoRankUp();
    // The dialog closes like a return to the menu, but what follows is the tutorial.
    setFollowOnCode(kToHelp);
}

void SettingsDialog::onButtonCloseClicked(engine::Ref*) {
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    thisLayerDowntoRankUp();
}

void SettingsDialog::switchToHelp() {
    SceneManager::getInstance()->switchThroughLoading(LOADING_HELP);
}
