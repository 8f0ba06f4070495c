#pragma once
// The scene every scene change passes through. On its first frame it releases what the other areas
// loaded, loads what the target needs, builds the target and replaces itself with it.
#include "Shell/GameTypes.h"
#include "Shell/SceneManager.h"
#include "engine/scene/Scene.h"

class LoadingScene : public engine::Scene {
public:
    static LoadingScene* create();
    ~LoadingScene() override;
    bool init() override;
    void update(float dt) override;

    static void setLoadingContent(LoadingContent content) {
        SceneManager::getInstance()->setLoadingContent(content);
    }
    static LoadingContent getLoadingContent() { return SceneManager::getInstance()->getLoadingContent(); }

private:
    LoadingScene() = default;
};
