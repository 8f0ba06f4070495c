#pragma once
// The pause menu of a round ("ccb/GamePause.ccbi"): continue, restart, main menu. It binds no members;
// each button forwards to the in-round display's handler of the same name. It runs its "up" timeline
// when it enters the stage. While it is open it takes every touch that misses its buttons, so nothing
// beneath it can be pressed.
#include "Shell/LayoutBoundLayer.h"
#include "Shell/VelLayerLoader.h"

class GamePause : public LayoutBoundLayer<GamePause> {
public:
    // Ahead of the board (−127) and of the display's own buttons; the menu's buttons answer first.
    static constexpr int kTouchPriority = -129;
    static constexpr int kButtonTouchPriority = -130;

    static const LayoutTable<GamePause>& layoutTable();
    bool init() override;
    void onEnter() override;
    bool ccTouchBegan(engine::Touch* touch) override;

    void pauseContinueCallback(engine::Ref* sender);
    void pauseRestartCallback(engine::Ref* sender);
    void pauseMainMenuCallback(engine::Ref* sender);

private:
    friend Pattern;
    GamePause() = default;
};

class GamePauseLoarder : public VelLayerLoader<GamePause, GamePauseLoarder> {};
