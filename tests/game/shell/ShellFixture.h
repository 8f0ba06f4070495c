#pragma once
// The shell's tests start from one of these, the second building on the first:
// - ShellStoreFixture: a folder of the test's own under /tmp (m_root, removed after the test), a fresh
//   profile store in it, and a recording sound engine (m_sounds) under a sound manager that is built
//   afresh on its first use;
// - ShellFixture: and the shell as the program starts it: the real shipped and generated assets on
//   the search path and a director and a scene registry with nothing running.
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

class ShellStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/shell-XXXXXX";
        m_root = mkdtemp(pattern);
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDataDirectory((m_root / "data").string());
        SoundManager::destroyInstance();
        installSoundEngine(std::make_unique<engine::RecordingSoundEngine>());
    }

    void TearDown() override {
        SoundManager::destroyInstance();
        engine::SoundEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDataDirectory("");
        std::filesystem::remove_all(m_root);
    }

    // In place of the recording engine, one of the test's own that records as it does; the one it
    // replaces is ended and destroyed.
    void installSoundEngine(std::unique_ptr<engine::RecordingSoundEngine> sounds) {
        m_sounds = sounds.get();
        engine::SoundEngine::install(std::move(sounds));
    }

    std::filesystem::path m_root;
    engine::RecordingSoundEngine* m_sounds = nullptr;
};

class ShellFixture : public ShellStoreFixture {
protected:
    void SetUp() override {
        ShellStoreFixture::SetUp();
        const char* generated = std::getenv("GLINTFALL_GENERATED_ASSETS");
        const char* shipped = std::getenv("GLINTFALL_ASSETS");
        engine::FileUtils::getInstance()->setSearchPaths(
            {generated ? generated : "build/generated-assets", shipped ? shipped : "assets"});
        engine::Director::getInstance()->reset();
        SceneManager::getInstance()->reset();
    }

    void TearDown() override {
        engine::Director::getInstance()->reset();
        SceneManager::getInstance()->reset();
        ShellStoreFixture::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths({});
    }

    static void step(int frames = 1) {
        // The fixed frame time makes frame counts exact: 60 steps are one second.
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepFrame(1.0f / 60);
    }
};
