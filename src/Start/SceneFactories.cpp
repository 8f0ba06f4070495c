/*
 * Registers a creation function for each of four scene ids during static initialisation, so that
 * the scene manager can build them later by id alone.
 */
#include "Start/SceneFactories.h"

#include "Frontend/FrontendManager.h"
#include "Shell/SceneManager.h"
#include "Start/GameScene.h"
#include "Start/HelpScene.h"
#include "Start/LoadingScene.h"

namespace {

// Runs when the library is loaded, before anything can ask for a scene.
[[maybe_unused]] const bool g_registered = [] {
    SceneManager* scenes = SceneManager::getInstance();
    // The cast makes each lambda return engine::Scene*; without it the return type would be the
    // concrete class's pointer.
    scenes->setSceneFactory(SCENE_FRONTEND,
                            [] { return static_cast<engine::Scene*>(FrontendManager::create()); });
    scenes->setSceneFactory(SCENE_GAME, [] { return static_cast<engine::Scene*>(GameScene::create()); });
    scenes->setSceneFactory(SCENE_LOADING,
                            [] { return static_cast<engine::Scene*>(LoadingScene::create()); });
    scenes->setSceneFactory(SCENE_HELP, [] { return static_cast<engine::Scene*>(HelpScene::create()); });
    return true;
}();

}  // namespace
