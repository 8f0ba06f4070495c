#include "Start/GameScene.h"

#include "Shell/LayerManager.h"
#include "Start/GameplayHooks.h"

GameScene* GameScene::create() {
    auto* scene = new GameScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

GameScene::~GameScene() {
    LayerManager* layers = LayerManager::getInstance();
    layers->removeLayer(LAYER_GAME_BACKGROUND);
    layers->removeLayer(LAYER_DIAMOND);
    layers->removeLayer(LAYER_HUD);
}

bool GameScene::init() {
    if (!engine::Scene::init()) return false;
    // The round logic outlives the scene; each game scene initialises it again and carries its node
    // so that its per-frame update runs while the round is on screen.
    if (engine::Node* logic = startRoundLogic()) addChild(logic);
    LayerManager* layers = LayerManager::getInstance();
    layers->createLayer(LAYER_GAME_BACKGROUND, this, 1);
    layers->createLayer(LAYER_DIAMOND, this, 1);
    layers->createLayer(LAYER_HUD, this, 1);
    return true;
}
