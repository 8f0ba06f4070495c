/*
 * Puts the shell's singletons into a starting state before each test and clears them again
 * afterwards, so that no test sees another's scenes, sounds or saved data. The stored defaults are
 * destroyed before the data folder changes, so the next use opens the new folder. Tests then
 * advance the director with step() and read the engine's calls through m_sounds.
 */
#pragma once
// The shell as the program starts it: the real shipped and generated assets on the search path, a
// fresh data folder, a recording sound engine and a director with nothing running.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Shell/SceneManager.h"
#include "Shell/SoundManager.h"
#include "Shell/TextManager.h"
#include "Shell/VelLanguageMan.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingSoundEngine.h"
#include "engine/resource/FileUtils.h"
#include "engine/store/UserDefault.h"

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/shell-XXXXXX";
        // mkdtemp writes the folder's final name over the X characters, so the pattern has to be a
        // writable array.
        m_root = mkdtemp(pattern);
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDataDirectory((m_root / "data").string());
        const char* generated = std::getenv("GLINTFALL_GENERATED_ASSETS");
        const char* shipped = std::getenv("GLINTFALL_ASSETS");
        engine::FileUtils::getInstance()->setSearchPaths(
            {generated ? generated : "build/generated-assets", shipped ? shipped : "assets"});
        SoundManager::destroyInstance();
        auto sounds = std::make_unique<engine::RecordingSoundEngine>();
        // Taken before ownership moves to SoundEngine; it is valid until the engine is destroyed
        // or replaced.
        m_sounds = sounds.get();
        engine::SoundEngine::install(std::move(sounds));
        engine::Director::getInstance()->reset();
        SceneManager::getInstance()->reset();
    }

    void TearDown() override {
        engine::Director::getInstance()->reset();
        SceneManager::getInstance()->reset();
        SoundManager::destroyInstance();
        engine::SoundEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDataDirectory("");
        engine::FileUtils::getInstance()->setSearchPaths({});
        std::filesystem::remove_all(m_root);
    }

    static void step(int frames = 1) {
        // The fixed frame time makes frame counts exact: 60 steps are one second.
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepFrame(1.0f / 60);
    }

    std::filesystem::path m_root;
    engine::RecordingSoundEngine* m_sounds = nullptr;
};
