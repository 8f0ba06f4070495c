/*
 * Looks up the on-screen board with a runtime cast, so a registered layer that is not a RoundBoard
 * also gives null.
 */
#include "Game/RoundBoard.h"

#include "Shell/LayerManager.h"
#include "engine/scene/Layer.h"

RoundBoard* RoundBoard::current() {
    return dynamic_cast<RoundBoard*>(LayerManager::getInstance()->getLayer(LAYER_DIAMOND));
}
