#include "Shell/GameplayHooks.h"

#include "engine/base/Log.h"

engine::Node* startRoundLogic() {
    ENGINE_LOGE("GameScene", "the round logic is not part of this build yet");
    return nullptr;
}

engine::Layer* createBoardLayer() {
    ENGINE_LOGE("LayerManager", "the board is not part of this build yet");
    return nullptr;
}

void pauseRoundOnScreen() {
    // No in-round display exists in this build, so there is never a round on screen to freeze.
}
