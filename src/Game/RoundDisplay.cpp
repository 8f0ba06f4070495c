/*
 * Looks up the in-round display with a runtime cast; a layer of another class under LAYER_HUD
 * gives null.
 */
#include "Game/RoundDisplay.h"

#include "Shell/LayerManager.h"
#include "engine/scene/Layer.h"

RoundDisplay* RoundDisplay::current() {
    return dynamic_cast<RoundDisplay*>(LayerManager::getInstance()->getLayer(LAYER_HUD));
}
