#include "Shell/GameplayHooks.h"

#include "Game/GameLogic.h"
#include "Game/LayerDiamond.h"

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
    // No in-round display exists in this build, so there is never a round on screen to freeze.
}
