#include "Shell/SceneFactories.h"

#include "engine/base/Log.h"

engine::Scene* createFrontendScene() {
    // The menu scene (its state machine and dialogs) is not built yet.
    ENGINE_LOGE("SceneManager", "the menu scene is not part of this build yet");
    return nullptr;
}
