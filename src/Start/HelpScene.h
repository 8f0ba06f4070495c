#pragma once
// The scene of the tutorial.
#include "engine/scene/Scene.h"

class HelpScene : public engine::Scene {
public:
    static HelpScene* create();
    ~HelpScene() override;
    bool init() override;

private:
    HelpScene() = default;
};
