/*
 * Puts the pause menu over the round and passes its three buttons on to the current LayerHUD,
 * which carries out the choice. The layout reaches the callbacks by name through layoutTable.
 * While visible, the layer claims the touches that reach it, so onEnter gives the buttons a
 * priority of their own.
 */
#include "Game/GamePause.h"

#include "Game/LayerHUD.h"
#include "engine/layout/LayoutAnimationManager.h"

namespace {

// Buttons anywhere below `node` take touches before the menu's own catch-all.
void raiseButtons(engine::Node* node) {
    for (engine::Node* child : node->getChildren()) {
        if (auto* button = dynamic_cast<engine::ControlButton*>(child))
            button->setTouchPriority(GamePause::kButtonTouchPriority);
        // Buttons may sit inside containers, so the whole tree is walked.
        raiseButtons(child);
    }
}

}  // namespace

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
    raiseButtons(this);
    engine::Layer::onEnter();
    // A menu without an animation manager or an "up" sequence simply appears without the
    // animation.
    if (auto* manager = dynamic_cast<engine::LayoutAnimationManager*>(getUserObject()))
        if (manager->hasSequenceNamed("up")) manager->runAnimationsForSequenceNamed("up");
}

bool GamePause::ccTouchBegan(engine::Touch*) {
    // Together with swallowing, this keeps touches from what lies behind; a hidden menu lets them
    // through.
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
