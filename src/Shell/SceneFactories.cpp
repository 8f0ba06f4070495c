/*
 * Forwards the building of the frontend scene to FrontendManager::create and passes its result on.
 */
#include "Shell/SceneFactories.h"

#include "Frontend/FrontendManager.h"

engine::Scene* createFrontendScene() {
    return FrontendManager::create();
}
