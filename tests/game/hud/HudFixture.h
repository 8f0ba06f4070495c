#pragma once
// A round with its display: the gameplay fixture's board and logic (fixture resource table, recording
// sound, fresh profile, simulated clock), plus the shipped display layout with its generated fonts and
// pictures, and the props of a round installed as the display installs them. A test may put layouts
// or tables of its own in front (`overrides`).
#include <filesystem>
#include <fstream>
#include <string>

#include "Game/DiamondColorBlockInfo.h"
#include "Game/GameProp.h"
#include "Game/LayerHUD.h"
#include "Game/PropData.h"
#include "Progress/LevelManager.h"
#include "Progress/LifeManager.h"
#include "game/gameplay/GameplayFixture.h"

class HudFixture : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        dropTables();
        LifeManager::destroyInstance();
        LevelManager::destroyInstance();
        std::filesystem::create_directories(m_root / "overrides");
        engine::FileUtils::getInstance()->setSearchPaths(
            {(m_root / "overrides").string(), fixtures() + "/gameplay", envDir("GLINTFALL_GENERATED_ASSETS"),
             envDir("GLINTFALL_ASSETS")});
    }

    void TearDown() override {
        engine::Director::getInstance()->resume();
        LayerManager::getInstance()->removeLayer(LAYER_HUD);
        dropTables();
        LifeManager::destroyInstance();
        LevelManager::destroyInstance();
        GameplayFixture::TearDown();
    }

    static void dropTables() {
        GameProp::freeInstance();
        PropData::freeInstance();
        DiamondColorBlockInfo::freeInstance();
    }

    static std::string envDir(const char* name) {
        const char* value = std::getenv(name);
        return value ? value : "";
    }

    // A file of this test's own, found before the shipped one of that name.
    void override(const std::string& name, const std::string& content) {
        std::filesystem::path file = m_root / "overrides" / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << content;
    }
    void overrideWithFixture(const std::string& name, const std::string& fixture) {
        std::ifstream in(fixtures() + "/hud/" + fixture);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(content.empty()) << fixture;
        override(name, content);
    }

    // The round as the game scene builds it: logic, board, then the display on top.
    void startRoundWithDisplay(int seedMilliseconds = 0) {
        startRound(seedMilliseconds);
        engine::Layer* layer = LayerManager::getInstance()->createLayer(LAYER_HUD, m_scene, 2);
        m_hud = dynamic_cast<LayerHUD*>(layer);
        ASSERT_NE(m_hud, nullptr);
    }

    void playUntil(GameState state, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && m_logic->getGameState() != state; ++i) frames(1);
        ASSERT_EQ(m_logic->getGameState(), state);
    }

    int comboShown() const { return std::atoi(m_hud->getComboLabel()->getString().c_str()); }
    int beeps() const { return plays(SOUND_TIME_ALARM1); }

    LayerHUD* m_hud = nullptr;
};
