#pragma once
// The quit confirmation ("ccb/Quit.ccbi", class "quitLayer"), built afresh each time the Back key asks
// for it, in the menu and during a round. Confirm ends the application; cancel takes the dialog away
// and lets whatever the Back key froze run on — except a round under its pause menu, which stays
// paused there. It binds no members and runs no timeline.
//
// While it is up it takes every touch that misses its buttons, so nothing beneath it can be pressed
// (the director is paused, but touches still arrive).
#include "Shell/LayoutBoundLayer.h"
#include "Shell/VelLayerLoader.h"

class QuitDialog : public LayoutBoundLayer<QuitDialog> {
public:
    // Ahead of the board, the round's pause menu and the menu's dialogs; its buttons answer first.
    static constexpr int kTouchPriority = -131;
    static constexpr int kButtonTouchPriority = -132;

    static const LayoutTable<QuitDialog>& layoutTable();
    bool init() override;
    void onEnter() override;
    bool ccTouchBegan(engine::Touch* touch) override;

    void clickComforn(engine::Ref* sender);
    void clickCancel(engine::Ref* sender);

private:
    friend Pattern;
    QuitDialog() = default;
};

class QuitDialogLoader : public VelLayerLoader<QuitDialog, QuitDialogLoader> {};
