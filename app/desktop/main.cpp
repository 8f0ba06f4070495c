// Placeholder entry until the desktop program lands: proves the engine links and can step frames
// headless. It refuses to pretend to be the game.
#include <cstdio>
#include <cstring>

#include "engine/app/Director.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/scene/Scene.h"

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    if (!headless) {
        std::fprintf(stderr,
                     "glintfall: the windowed desktop program is not built yet; only --headless runs\n");
        return 1;
    }
    auto renderer = engine::SdlRenderer::createOffscreen(640, 960);
    if (!renderer) return 1;
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
    director->setRenderer(renderer.get());
    director->runWithScene(engine::Scene::create());
    for (int i = 0; i < 60; ++i) director->stepFrame(1.0f / 60);
    std::printf("glintfall: 60 headless frames run; the game scenes are not built yet\n");
    director->reset();
    director->setRenderer(nullptr);
    return 0;
}
