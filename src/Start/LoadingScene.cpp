#include "Start/LoadingScene.h"

#include "Shell/DynamicResource.h"
#include "Shell/LayerManager.h"
#include "Shell/SceneManager.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/resource/TextureCache.h"

LoadingScene* LoadingScene::create() {
    auto* scene = new LoadingScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

LoadingScene::~LoadingScene() {
    LayerManager::getInstance()->removeLayer(LAYER_LOADING);
}

bool LoadingScene::init() {
    engine::Scene::init();
    DynamicResource::getInstance()->preLoadLoadingVFX();
    LayerManager::getInstance()->createLayer(LAYER_LOADING, this, 1);
    scheduleUpdate();
    return true;
}

namespace {

// What the scene before used alone (its buttons, backgrounds, dialogs' pictures) is in the picture cache
// still, held by nothing else once its nodes and frames are gone: it leaves before the next content is
// loaded, so that coming back from a round costs the menu no memory.
void releaseUnusedPictures() {
    engine::TextureCache::getInstance()->removeUnusedTextures();
}

}  // namespace

void LoadingScene::update(float) {
    SceneManager* scenes = SceneManager::getInstance();
    engine::Director* director = engine::Director::getInstance();
    if (m_target) {
        unscheduleUpdate();
        scenes->setCurrentScene(m_targetId, m_target.get());
        director->replaceScene(m_target.get());
        m_target = nullptr;
        return;
    }
    DynamicResource* resources = DynamicResource::getInstance();
    SceneId target;
    switch (getLoadingContent()) {
        case LOADING_MENU:
            resources->unLoadGameSFX();
            resources->unLoadGameVFX();
            resources->unLoadHelpVFX();
            resources->unLoadLoadingVFX();
            releaseUnusedPictures();
            resources->preLoadMenuSFX();
            resources->preLoadMenuVFX();
            target = SCENE_FRONTEND;
            break;
        case LOADING_GAME:
            resources->unLoadMenuSFX();
            resources->unLoadMenuVFX();
            resources->unLoadHelpVFX();
            resources->unLoadLoadingVFX();
            releaseUnusedPictures();
            resources->preLoadGameSFX();
            resources->preLoadGameVFX();
            target = SCENE_GAME;
            break;
        case LOADING_HELP:
            resources->unLoadGameSFX();
            resources->unLoadGameVFX();
            resources->unLoadMenuSFX();
            resources->unLoadMenuVFX();
            resources->unLoadLoadingVFX();
            releaseUnusedPictures();
            resources->preLoadHelpVFX();
            target = SCENE_HELP;
            break;
        default: return;  // an unknown content keeps the loading screen
    }
    engine::Scene* built = scenes->createScene(target);
    if (!built) {
        // A failure keeps the loading screen.
        ENGINE_LOGE("LoadingScene", "the scene change to scene %d is given up; the loading screen stays",
                    target);
        unscheduleUpdate();
        return;
    }
    m_target = built;
    m_targetId = target;
    director->prepareScene(built);
}
