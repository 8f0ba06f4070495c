// The cost of one frame of a board-like scene: 56 animated 81 × 81 pieces, 60 effect sprites and 10
// labels, drawn by the software renderer onto a 640 × 960 surface, and the scheduler and action step
// that moves it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/resource/Animation.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// A 12-frame gem animation on one 81 × 81 × 12 strip, the way an atlas holds it.
RefPtr<Animation> makeAnimation() {
    const int w = 81, h = 81, frames = 12;
    // One RGBA buffer holds the 12 frames side by side, 972 × 81 pixels at 4 bytes each.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * frames * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * frames; ++x) {
            // Rows span the whole strip, not one frame: x = 100, y = 2 gives (2 * 972 + 100) * 4 =
            // byte 8176.
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w * frames + x) * 4];
            // Coordinates relative to the middle of the current frame, since x % w restarts at 0
            // every 81 columns.
            int cx = x % w - 40, cy = y - 40;
            bool inside = cx * cx + cy * cy < 38 * 38;
            // Red rises by 4 a frame, from 200 to 244 in the last, so frames differ and the value
            // still fits a byte.
            p[0] = static_cast<uint8_t>(200 + x / w * 4);
            p[1] = 60;
            p[2] = 90;
            p[3] = inside ? 255 : 0;
        }
    RefPtr<Texture2D> strip = Texture2D::createWithRGBA(pixels.data(), w * frames, h);
    std::vector<SpriteFrame*> list;
    for (int i = 0; i < frames; ++i)
        list.push_back(SpriteFrame::create(strip.get(), Rect(float(i * w), 0, float(w), float(h))));
    return Animation::create(list, 0.04f);
}

// Members are destroyed in reverse order, so the renderer outlives the scene and the animation. It
// stays null when the scene is built without drawing.
struct BoardScene {
    std::unique_ptr<SdlRenderer> renderer;
    RefPtr<Scene> scene;
    RefPtr<Animation> animation;

    explicit BoardScene(bool draw) {
        Director* director = Director::getInstance();
        // The director is shared by the whole process, so what an earlier benchmark left in it is
        // cleared before the setup.
        director->reset();
        director->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
        if (draw) {
            renderer = SdlRenderer::createOffscreen(640, 960);
            director->setRenderer(renderer.get());
        }
        scene = Scene::create();
        director->runWithScene(scene.get());
        animation = makeAnimation();
        for (int column = 0; column < 7; ++column)
            for (int row = 0; row < 8; ++row) {
                Sprite* piece = Sprite::createWithSpriteFrame(animation->getFrames()[0].get());
                // Cells are 81 apart and 40.5 is half a cell: column 0, row 0 lands at (76.5,
                // 205.5), column 6, row 7 at (562.5, 772.5).
                piece->setPosition(36 + 81 * column + 40.5f, 165 + 81 * row + 40.5f);
                piece->runAction(RepeatForever::create(Animate::create(animation.get())));
                scene->addChild(piece);
            }
        for (int i = 0; i < 60; ++i) {
            Sprite* effect = Sprite::createWithSpriteFrame(animation->getFrames()[i % 12].get());
            // A fixed scatter, the same on every run: i = 20 gives (40 + 180, 200 + 420) = (220,
            // 620).
            effect->setPosition(40 + (i * 37) % 560, 200 + (i * 53) % 640);
            effect->setOpacity(180);
            effect->setScale(0.6f);
            // The start position is read here, before the action moves the sprite, so each
            // one-second loop ends where it began.
            effect->runAction(RepeatForever::create(Sequence::createWith(
                MoveTo::create(0.5f, Point(320, 480)), MoveTo::create(0.5f, effect->getPosition()))));
            scene->addChild(effect);
        }
        for (int i = 0; i < 10; ++i) {
            LabelTTF* label =
                LabelTTF::create("SCORE " + std::to_string(1296 * (i + 1)), "Droid Sans Fallback", 28);
            // A label that can't be created is skipped, which leaves a lighter scene to measure.
            if (!label) continue;
            label->setPosition(120 + (i % 2) * 400, 900 - i * 30);
            scene->addChild(label);
        }
        // The first step runs here, outside the timed loops.
        director->stepFrame(1.0f / 60);
    }
    // The director was given a raw pointer, so it is reset and detached before the members, and
    // the renderer with them, are destroyed.
    ~BoardScene() {
        Director::getInstance()->reset();
        Director::getInstance()->setRenderer(nullptr);
    }
};

void BM_DrawBoardFrame(benchmark::State& state) {
    BoardScene board(true);
    for (auto _ : state) Director::getInstance()->drawScene();
    // Needs the board built with true; otherwise renderer is null.
    state.counters["draw_calls"] = board.renderer->drawCallCount();
}
BENCHMARK(BM_DrawBoardFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StepBoardFrameWithoutDrawing(benchmark::State& state) {
    BoardScene board(false);
    for (auto _ : state) Director::getInstance()->stepFrame(1.0f / 60);
}
// Reported in microseconds, while the drawing benchmark reports milliseconds.
BENCHMARK(BM_StepBoardFrameWithoutDrawing)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
