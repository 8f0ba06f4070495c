#pragma once
// A round on a running scene, as the game scene builds it: the round logic as a child, the board
// registered as LAYER_DIAMOND, the fixture resource table with two frames for every animation it names,
// a recording sound engine, a fresh profile store and a simulated clock whose milliseconds seed the
// board.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game/GameLogic.h"
#include "Game/GameResource.h"
#include "Game/LayerDiamond.h"
#include "Game/RoundProps.h"
#include "Shell/LayerManager.h"
#include "Shell/SoundManager.h"
#include "Start/GameplayHooks.h"
#include "engine/app/Clock.h"
#include "engine/app/Director.h"
#include "engine/app/TouchDispatcher.h"
#include "engine/audio/RecordingSoundEngine.h"
#include "engine/render/Texture2D.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/store/UserDefault.h"

class GameplayFixture : public testing::Test {
protected:
    static constexpr std::int64_t kEpochMilliseconds = 1700000000000;
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        char pattern[] = "/tmp/gameplay-XXXXXX";
        m_root = mkdtemp(pattern);
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDataDirectory((m_root / "data").string());
        SoundManager::destroyInstance();
        auto sound = std::make_unique<engine::RecordingSoundEngine>();
        m_sound = sound.get();
        engine::SoundEngine::install(std::move(sound));
        engine::Clock::setSimulated(kEpochMilliseconds);
        engine::FileUtils::getInstance()->setSearchPaths({fixtures() + "/gameplay"});
        GameResource::freeInstance();
        RoundProps::install(nullptr);
        engine::AnimationCache::getInstance()->removeAll();
        engine::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        registerFrames();
        engine::Director::getInstance()->reset();
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
    }

    void TearDown() override {
        LayerManager::getInstance()->removeLayer(LAYER_DIAMOND);
        GameLogic::getInstance()->removeFromParentAndCleanup(true);
        engine::Director::getInstance()->reset();
        RoundProps::install(nullptr);
        GameResource::freeInstance();
        engine::AnimationCache::getInstance()->removeAll();
        engine::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        SoundManager::destroyInstance();
        engine::SoundEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDataDirectory("");
        engine::Clock::useSystem();
        engine::FileUtils::getInstance()->setSearchPaths({});
        std::filesystem::remove_all(m_root);
    }

    static std::string fixtures() {
        const char* path = std::getenv("GLINTFALL_FIXTURES");
        return path ? path : "tests/fixtures";
    }

    // Two frames for every name of the table, so that each animation lasts 0.08 s and every frame
    // tells which animation shows it.
    static void registerFrames() {
        GameResource* table = GameResource::getInstance();
        ASSERT_NE(table, nullptr);
        std::vector<std::string> names = {"whit"};
        for (const diamondResInfo& row : table->getAllDiamondRes()) {
            for (const std::string* name : {&row.normalcy, &row.blink, &row.prompt, &row.eliminate,
                                            &row.wrongProp, &row.bomb, &row.explode, &row.bombbar})
                names.push_back(*name);
            for (const auto& list : row.lists) names.insert(names.end(), list.begin(), list.end());
        }
        const uint8_t pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                    255, 255, 255, 255, 255, 255, 255, 255};
        engine::Texture2D* texture = engine::Texture2D::createWithRGBA(pixels, 2, 2);
        for (const std::string& name : names) {
            for (int i = 0; i < 2; ++i) {
                engine::SpriteFrame* frame = engine::SpriteFrame::create(texture, engine::Rect(0, 0, 2, 2));
                engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                    frame, name + ".swf/000" + std::to_string(i));
            }
        }
    }

    // Whether the sprite shows a frame of the animation `name`.
    static bool shows(const engine::Sprite* sprite, const std::string& name) {
        if (!sprite) return false;
        auto* cache = engine::SpriteFrameCache::getInstance();
        return sprite->isFrameDisplayed(cache->spriteFrameByName(name + ".swf/0000")) ||
               sprite->isFrameDisplayed(cache->spriteFrameByName(name + ".swf/0001"));
    }

    // Builds the round as the game scene does; `seedMilliseconds` becomes the clock's millisecond part.
    void startRound(int seedMilliseconds = 0) {
        engine::Clock::setSimulated(kEpochMilliseconds + seedMilliseconds);
        m_logic = GameLogic::getInstance();
        m_scene->addChild(startRoundLogic());
        m_board = LayerManager::getInstance()->createLayer(LAYER_DIAMOND, m_scene, 1)
                      ? LayerDiamond::current()
                      : nullptr;
        ASSERT_NE(m_board, nullptr);
    }

    void step(float seconds, float dt = kFrame) {
        int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepFrame(dt);
    }
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) engine::Director::getInstance()->stepFrame(dt);
    }

    // Runs the pour and the phases up to play, then lets every piece land.
    void playUntilSettled() {
        for (int i = 0; i < 2000 && m_logic->getGameState() != GAME_STATE_PLAY; ++i) frames(1);
        ASSERT_EQ(m_logic->getGameState(), GAME_STATE_PLAY);
        settle();
    }
    // Lets queued falls start and every falling piece land.
    void settle() { step(1.0f); }

    // Recolours the board in place, as a colour-change prop does.
    void paint(const std::function<int(int column, int row)>& colour) {
        for (int c = 0; c < LayerDiamond::kColumns; ++c)
            for (int r = 0; r < LayerDiamond::kRows; ++r) recolour(c, r, colour(c, r));
    }
    void recolour(int column, int row, int colour) {
        if (m_board->getColor(column, row) == colour) return;
        m_board->getDiamond(column, row).color = 0;  // bombs are recoloured too
        m_board->diamondChangeColor(column, row, colour);
    }
    // Colours 1-4 with no two neighbours alike: no playable group anywhere, and cells set to colour 0
    // form exactly the groups a test draws.
    static int noGroups(int column, int row) { return 1 + (column + 2 * row) % 4; }
    // Two groups of colour 0 in rows 5 and 7 of columns 0-2, so that the analysis finds the board
    // playable and repairs nothing.
    void paintSpareGroups() {
        for (int c = 0; c < 3; ++c) {
            recolour(c, 5, 0);
            recolour(c, 7, 0);
        }
    }

    void tapAt(engine::Point location) {
        engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
        touches->touchBegan(1, location);
        touches->touchEnded(1, location);
    }
    void tapCell(int column, int row) { tapAt(LayerDiamond::restPositionOf(column, row)); }

    int plays(SoundId id) const {
        int count = 0;
        for (const auto& call : m_sound->callsOf(engine::RecordingSoundEngine::Op::PlayEffect))
            if (call.path == SoundManager::sSoundName[id]) ++count;
        return count;
    }

    // The model as text, column after column.
    std::string model() const {
        std::string text;
        for (int c = 0; c < LayerDiamond::kColumns; ++c) {
            for (int r = 0; r < LayerDiamond::kRows; ++r)
                text += std::to_string(m_board->getColor(c, r)) + ",";
            text += "|";
        }
        return text;
    }

    std::filesystem::path m_root;
    engine::RecordingSoundEngine* m_sound = nullptr;
    engine::Scene* m_scene = nullptr;
    GameLogic* m_logic = nullptr;
    LayerDiamond* m_board = nullptr;
};
