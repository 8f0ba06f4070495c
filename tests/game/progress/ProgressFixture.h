#pragma once
// A clean install for each test: a fresh data directory, a simulated clock, the fixture tables on the
// search path and every progress singleton dropped, so that each test starts from the store.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Progress/AchievementConfig.h"
#include "Progress/AchievementManager.h"
#include "Progress/CoinDataConfig.h"
#include "Progress/DeblockingConfig.h"
#include "Progress/LevelManager.h"
#include "Progress/LifeManager.h"
#include "Progress/getRewardConfig.h"
#include "engine/app/Clock.h"
#include "engine/resource/FileUtils.h"
#include "engine/store/UserDefault.h"

class ProgressFixture : public testing::Test {
protected:
    static constexpr std::int64_t kStartSeconds = 1700000000;

    void SetUp() override {
        char pattern[] = "/tmp/progress-XXXXXX";
        m_root = mkdtemp(pattern);
        dropSingletons();
        engine::UserDefault::setDataDirectory((m_root / "data").string());
        engine::Clock::setSimulated(kStartSeconds * 1000);
        useTables(tablesDirectory());
    }

    void TearDown() override {
        dropSingletons();
        engine::UserDefault::setDataDirectory("");
        engine::Clock::useSystem();
        engine::FileUtils::getInstance()->setSearchPaths({});
        std::filesystem::remove_all(m_root);
    }

    static void dropSingletons() {
        LevelManager::destroyInstance();
        LifeManager::destroyInstance();
        AchievementManager::destroyInstance();
        AchievementConfig::freeInstance();
        CoinDataConfig::freeInstance();
        DeblockingConfig::freeInstance();
        getRewardConfig::freeInstance();
        engine::UserDefault::destroyInstance();
    }

    // As after a restart of the program: managers and the store are built again from the file.
    static void relaunch() { dropSingletons(); }

    static std::string tablesDirectory() {
        const char* fixtures = std::getenv("GLINTFALL_FIXTURES");
        return std::string(fixtures ? fixtures : "tests/fixtures") + "/progress/tables";
    }

    static void useTables(const std::string& directory) {
        engine::FileUtils::getInstance()->setSearchPaths({directory});
    }

    // Writes `content` as `name` under a scratch table directory and puts only that directory on the
    // search path.
    void useScratchTable(const std::string& name, const std::string& content) {
        std::filesystem::path file = m_root / "tables" / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        useTables((m_root / "tables").string());
    }

    static void advanceClock(double seconds) { engine::Clock::advance(seconds); }
    static int now() { return static_cast<int>(engine::Clock::nowSeconds()); }

    std::filesystem::path m_root;
};

// Counts the fires of one event and runs an optional check in each.
class EventCounter {
public:
    bool onEvent(const CEventObject*) {
        ++count;
        if (check) check();
        return true;
    }
    void subscribe(CEventSource& source, const char* name) {
        source.subscribeEvent(name, EventSubscriber(this, &EventCounter::onEvent));
    }
    void unsubscribe(CEventSource& source, const char* name) {
        source.unsubscribeEvent(name, EventSubscriber(this, &EventCounter::onEvent));
    }

    int count = 0;
    std::function<void()> check;
};
