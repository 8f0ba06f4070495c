#pragma once
// The scene every scene change passes through. On its first frame it releases what the other areas
// loaded, loads what the target needs, builds the target and hands the target's pictures to the
// renderer; on its second it replaces itself with the target, whose first frame then draws pictures
// that are ready (a round's first frame pays for no decoding and no upload).
#include "Shell/GameTypes.h"
#include "Shell/SceneManager.h"
#include "engine/base/RefPtr.h"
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

    engine::RefPtr<engine::Scene> m_target;  // built, waiting for the next frame
    SceneId m_targetId = SCENE_FRONTEND;
};
