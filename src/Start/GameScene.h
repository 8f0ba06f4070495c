#pragma once
// The scene of a round: the round logic, the background, the board and the in-round display.
#include "engine/scene/Scene.h"

class GameScene : public engine::Scene {
public:
    static GameScene* create();
    ~GameScene() override;
    bool init() override;

private:
    GameScene() = default;
};
