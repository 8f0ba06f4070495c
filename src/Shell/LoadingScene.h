#pragma once
// The scene every scene change passes through. On its first frame it releases what the other areas
// loaded, loads what the target needs, builds the target and replaces itself with it.
#include "Shell/GameTypes.h"
#include "engine/scene/Scene.h"

class LoadingScene : public engine::Scene {
public:
    static LoadingScene* create();
    ~LoadingScene() override;
    bool init() override;
    void update(float dt) override;

    static void setLoadingContent(LoadingContent content) { s_content = content; }
    static LoadingContent getLoadingContent() { return s_content; }

private:
    LoadingScene() = default;
    static inline LoadingContent s_content = LOADING_MENU;
};
