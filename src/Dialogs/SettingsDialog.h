#pragma once
// The settings dialog ("ccb/Setting.ccbi", class "SettingLayer"): the sound and notification switches,
// the way to the tutorial, and the hand-overs to the coin and life shops when the main menu's shop
// buttons are pressed while it is up.
//
// Each switch is a pair of buttons of which exactly one is visible and touchable: "ButtonSound" /
// "ButtonNOtification" while on, "btnSound" / "BtnNOtification" while off. The switches show the
// stored settings once the layout is loaded and again at every opening, so the first press always
// changes what the player sees. The sound's icon follows its switch the same way: "IconSoundOn" (a
// speaker with waves) while on, "IconSoundOff" (struck through) while off.
//
// Follow-on codes: 2 back to the main menu, 3 the coin shop, 4 the life shop, 5 the tutorial (a scene
// switch after the closing timeline).
#include "Dialogs/DialogLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/Sprite.h"

class SettingsDialog : public DialogLayer<SettingsDialog> {
public:
    static constexpr int kToRank = 2;
    static constexpr int kToCoinShop = 3;
    static constexpr int kToLifeShop = 4;
    static constexpr int kToHelp = 5;

    static const LayoutTable<SettingsDialog>& layoutTable();
    bool init() override { return engine::Layer::init(); }
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;

    void thisLayerUpformRank();
    void thisLayerDowntoRankUp();
    void thisLayerDownAndCoinUp();
    void thisLayerDownAndLifeUp();

    // Apply, store and show one switch.
    void setSoundState(bool on);
    void setNotificationState(bool on);
    bool getSoundState() const { return m_soundOn; }
    bool getNotificationState() const { return m_notificationOn; }

    void onPressSoundClicked(engine::Ref* sender);
    void onPressNotificationClicked(engine::Ref* sender);
    void onHelpSoundClicked(engine::Ref* sender);
    void onButtonCloseClicked(engine::Ref* sender);

    engine::ControlButton* getSoundOnButton() const { return m_soundOnButton.get(); }
    engine::ControlButton* getSoundOffButton() const { return m_soundOffButton.get(); }
    engine::ControlButton* getNotificationOnButton() const { return m_notificationOnButton.get(); }
    engine::ControlButton* getNotificationOffButton() const { return m_notificationOffButton.get(); }
    engine::Sprite* getSoundOnIcon() const { return m_soundOnIcon.get(); }
    engine::Sprite* getSoundOffIcon() const { return m_soundOffIcon.get(); }

private:
    friend Pattern;
    SettingsDialog() = default;

    static void showSwitch(engine::ControlButton* onButton, engine::ControlButton* offButton, bool on);
    void showSound(bool on);
    // Reads both settings from the store and shows them; stores nothing.
    void showStoredSettings();
    void switchToHelp();

    engine::RefPtr<engine::ControlButton> m_soundOnButton;
    engine::RefPtr<engine::ControlButton> m_soundOffButton;
    engine::RefPtr<engine::ControlButton> m_notificationOnButton;
    engine::RefPtr<engine::ControlButton> m_notificationOffButton;
    engine::RefPtr<engine::Sprite> m_soundOnIcon;
    engine::RefPtr<engine::Sprite> m_soundOffIcon;
    bool m_soundOn = true;
    bool m_notificationOn = true;
};

class SettingsDialogLoader : public VelLayerLoader<SettingsDialog, SettingsDialogLoader> {};
