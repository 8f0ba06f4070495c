#include "Start/GameplayHooks.h"

#include "Game/GameLogic.h"
#include "Game/LayerDiamond.h"
#include "Game/LayerHUD.h"
#include "Progress/LevelManager.h"
#include "Shell/LayerManager.h"

namespace {

// Runs when the library is loaded: the registry builds the board through it, and the level manager
// reads the round's score from the round logic (the rooms below the round do not know it).
[[maybe_unused]] const bool g_registered = [] {
    LayerManager::getInstance()->setLayerFactory(LAYER_DIAMOND, &createBoardLayer);
    LevelManager::setScoreSource([] { return GameLogic::getInstance()->getTotalScore(); });
    return true;
}();

}  // namespace

engine::Node* startRoundLogic() {
    GameLogic* logic = GameLogic::getInstance();
    // The logic outlives its scenes; a scene that is still being torn down lets go of it here.
    if (logic->getParent()) logic->removeFromParentAndCleanup(true);
    logic->init();
    return logic;
}

engine::Layer* createBoardLayer() {
    return LayerDiamond::create();
}

void pauseRoundOnScreen() {
    if (LayerHUD* hud = LayerHUD::current()) hud->pauseOnReturn();
}
