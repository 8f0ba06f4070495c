/*
 * Connects the pause layout's three buttons to the display of the running round. Each callback
 * takes a reference on the menu, looks up the current display and passes the sender on; with no
 * display a press does nothing. init sets the layer's own touch priority and swallowing, while
 * onEnter sets the priority of the buttons below it.
 */
#include "Game/GamePause.h"

#include "Game/LayerHUD.h"
#include "Shell/ButtonTouchPriority.h"
#include "engine/layout/LayoutAnimationManager.h"

const LayoutTable<GamePause>& GamePause::layoutTable() {
    static const LayoutTable<GamePause> table{
        {},
        {
            bindSelector("pauseContinueCallback", &GamePause::pauseContinueCallback),
            bindSelector("pauseRestartCallback", &GamePause::pauseRestartCallback),
            bindSelector("pauseMainMenuCallback", &GamePause::pauseMainMenuCallback),
        },
        {},
        {},
        {},
    };
    return table;
}

bool GamePause::init() {
    if (!engine::Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void GamePause::onEnter() {
    setTouchPriorityOfButtonsBelow(this, kButtonTouchPriority);
    engine::Layer::onEnter();
    // A menu with no animation manager attached, or with no "up" sequence, simply appears without
    // the animation.
    if (auto* manager = dynamic_cast<engine::LayoutAnimationManager*>(getUserObject()))
        if (manager->hasSequenceNamed("up")) manager->runAnimationsForSequenceNamed("up");
}

bool GamePause::ccTouchBegan(engine::Touch*) {
    // A hidden menu refuses the touch, so swallowing applies only while it is visible.
    return isVisible();
}

// The display's handlers close this menu: it is kept alive until the handler returns.
void GamePause::pauseContinueCallback(engine::Ref* sender) {
    engine::RefPtr<GamePause> keepAlive(this);
    if (LayerHUD* hud = LayerHUD::current()) hud->pauseContinueCallback(sender);
}

void GamePause::pauseRestartCallback(engine::Ref* sender) {
    engine::RefPtr<GamePause> keepAlive(this);
    if (LayerHUD* hud = LayerHUD::current()) hud->pauseRestartCallback(sender);
}

void GamePause::pauseMainMenuCallback(engine::Ref* sender) {
    engine::RefPtr<GamePause> keepAlive(this);
    if (LayerHUD* hud = LayerHUD::current()) hud->pauseMainMenuCallback(sender);
}
