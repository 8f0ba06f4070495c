/*
 * Ties the help layer's life to its scene: init() has the layer manager create it here, and
 * destruction removes it.
 */
#include "Start/HelpScene.h"

#include "Shell/LayerManager.h"

HelpScene* HelpScene::create() {
    auto* scene = new HelpScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

HelpScene::~HelpScene() {
    // Also runs when init() failed, before any layer was created.
    LayerManager::getInstance()->removeLayer(LAYER_HELP);
}

bool HelpScene::init() {
    if (!engine::Scene::init()) return false;
    LayerManager::getInstance()->createLayer(LAYER_HELP, this, 1);
    return true;
}
