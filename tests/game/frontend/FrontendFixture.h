#pragma once
// The menu on a clean install: a fresh data directory, a simulated clock, the shipped and generated
// assets behind a scratch folder of test layouts, recording host and sound, and every singleton the
// menu touches dropped. Dialogs of later parts of the game are stood in for by FakeDialog: a test
// writes the layouts of the slots it needs, and the menu then builds them as it builds real ones.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Dialogs/DialogLayer.h"
#include "Frontend/FrontendHost.h"
#include "Frontend/FrontendManager.h"
#include "Frontend/MenuLayer.h"
#include "Progress/AchievementManager.h"
#include "Progress/LevelManager.h"
#include "Progress/LifeManager.h"
#include "Progress/PlayerProfile.h"
#include "Shell/GameLayouts.h"
#include "Shell/LayerManager.h"
#include "Shell/SceneManager.h"
#include "Shell/SoundManager.h"
#include "Shell/VelLayerLoader.h"
#include "Start/VelNodeLoaderLibrary.h"
#include "engine/app/Clock.h"
#include "engine/app/Director.h"
#include "engine/app/TouchDispatcher.h"
#include "engine/audio/RecordingSoundEngine.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/ControlButton.h"
#include "engine/store/UserDefault.h"

// Stands in for any menu dialog: records the operations asked of it, opens with "Up" and closes with
// "Down" (follow-on 1: the settings state, 2: a deferred main menu).
class FakeDialog : public DialogLayer<FakeDialog> {
public:
    struct Call {
        FakeDialog* dialog;
        std::string operation;
        int argument;
    };
    static inline std::vector<Call> journal;
    static inline bool playButtonBusy = false;
    static inline int closingCode = 1;

    static const LayoutTable<FakeDialog>& layoutTable() {
        static const LayoutTable<FakeDialog> table{
            {}, {}, {}, {}, {toState(1, SettingsState::sName), toStateLater(2, SplashMenuState::sName)}};
        return table;
    }

    bool runOperation(const std::string& name, int argument = 0) override {
        journal.push_back({this, name, argument});
        if (name.find("Down") != std::string::npos) {
            closeWith("Down", closingCode);
        } else {
            openWith("Up");
        }
        return true;
    }
    bool queryFlag(const std::string& name) const override {
        return name == "getIsPlayButtonPressed" && playButtonBusy;
    }

private:
    friend Pattern;
    FakeDialog() = default;
};

class FakeDialogLoader : public VelLayerLoader<FakeDialog, FakeDialogLoader> {};

class FrontendFixture : public testing::Test {
protected:
    static constexpr std::int64_t kStartSeconds = 1700000000;
    static constexpr float kFrame = 1.0f / 60;
    static constexpr int kTapTouch = 7;

    void SetUp() override {
        char pattern[] = "/tmp/frontend-XXXXXX";
        m_root = mkdtemp(pattern);
        engine::Director::getInstance()->reset();
        SceneManager::getInstance()->reset();
        dropSingletons();
        engine::UserDefault::setDataDirectory((m_root / "data").string());
        engine::Clock::setSimulated(kStartSeconds * 1000);
        engine::FileUtils::getInstance()->setSearchPaths({(m_root / "layouts").string(),
                                                          envDir("GLINTFALL_GENERATED_ASSETS"),
                                                          envDir("GLINTFALL_ASSETS")});
        auto sound = std::make_unique<engine::RecordingSoundEngine>();
        m_sound = sound.get();
        engine::SoundEngine::install(std::move(sound));
        FakeDialog::journal.clear();
        FakeDialog::playButtonBusy = false;
        FakeDialog::closingCode = 1;
        GameLayouts::setLibraryFactory(&testLibrary);
        FrontendHost::install(
            {[this] { ++hostUpdates; }, [this](int score) { postedScores.push_back(score); },
             [this](bool visible) { bannerShown = visible; }, [this] { ++addressRequests; }});
        AchievementManager::setAchievementPoster(
            [this](const std::string& id) { postedAchievements.push_back(id); });
        // A player past the launch's two checks, unless a test says otherwise.
        PlayerProfile::saveLastAwardVersion(101);
        PlayerProfile::saveLoginAwardTime(static_cast<int>(kStartSeconds));
    }

    void TearDown() override {
        engine::Director::getInstance()->reset();
        SceneManager::getInstance()->reset();
        dropSingletons();
        FrontendHost::uninstall();
        AchievementManager::setAchievementPoster(nullptr);
        GameLayouts::setLibraryFactory(nullptr);
        engine::SoundEngine::destroyInstance();
        engine::UserDefault::setDataDirectory("");
        engine::Clock::useSystem();
        engine::FileUtils::getInstance()->setSearchPaths({});
        std::filesystem::remove_all(m_root);
    }

    static void dropSingletons() {
        LevelManager::destroyInstance();
        LifeManager::destroyInstance();
        AchievementManager::destroyInstance();
        SoundManager::destroyInstance();
        engine::UserDefault::destroyInstance();
    }

    static std::string envDir(const char* name) {
        const char* value = std::getenv(name);
        return value ? value : "";
    }

    static engine::NodeLoaderLibrary* testLibrary() {
        VelNodeLoaderLibrary* library = VelNodeLoaderLibrary::library();
        library->registerNodeLoader("TestDialog", FakeDialogLoader::loader());
        library->registerDefaultNodeLoaders();
        return library;
    }

    // A stand-in layout for the dialog of `slot`.
    void provideDialog(MenuDialogSlot slot) {
        std::filesystem::path file = m_root / "layouts" / kMenuDialogs[slot].layout;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <node class="TestDialog" size="640,960"/>
  <timeline name="Up" length="0.2"><key node="root" property="position" time="0.2" value="0,0"/></timeline>
  <timeline name="Down" length="0.2"><key node="root" property="position" time="0.2" value="0,-1500"/></timeline>
</layout>)";
    }

    // The menu as the launch opens it: the sound muted as the player set it, then the scene.
    FrontendManager* openMenu(FrontendManager::FrontendEntry entry) {
        SoundManager::getInstance()->mute(PlayerProfile::loadSoundMute());
        FrontendManager::setEntry(entry);
        SceneManager* scenes = SceneManager::getInstance();
        engine::Scene* scene = scenes->createScene(SCENE_FRONTEND);
        scenes->setCurrentScene(SCENE_FRONTEND, scene);
        if (scene) engine::Director::getInstance()->runWithScene(scene);
        return dynamic_cast<FrontendManager*>(scene);
    }

    static MenuLayer* menuLayer() {
        return dynamic_cast<MenuLayer*>(LayerManager::getInstance()->getLayer(LAYER_MAIN_MENU));
    }

    static void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) engine::Director::getInstance()->stepFrame(dt);
    }

    // A touch that begins and ends at `point` (design points), as a player's quick tap.
    static void tap(const engine::Point& point) {
        engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
        touches->touchBegan(kTapTouch, point);
        touches->touchEnded(kTapTouch, point);
    }

    // The centre of `node` on screen.
    static engine::Point centreOf(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    }

    // Whether `point` lies on `node`'s box as it stands on screen now.
    static bool covers(const engine::Node* node, const engine::Point& point) {
        engine::Point local = node->convertToNodeSpace(point);
        const engine::Size& size = node->getContentSize();
        return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
    }

    // The first button under `root` whose layout selector is `selector`; null when there is none.
    static engine::ControlButton* findButton(engine::Node* root, const std::string& selector) {
        if (!root) return nullptr;
        if (auto* button = dynamic_cast<engine::ControlButton*>(root);
            button && button->getSelectorName() == selector)
            return button;
        for (engine::Node* child : root->getChildren())
            if (engine::ControlButton* found = findButton(child, selector)) return found;
        return nullptr;
    }

    std::vector<std::string> operationsOf(MenuDialogSlot slot) const {
        std::vector<std::string> names;
        MenuLayer* layer = menuLayer();
        engine::Node* dialog = layer ? layer->getDialogNode(slot) : nullptr;
        for (const FakeDialog::Call& call : FakeDialog::journal)
            if (call.dialog == dialog) names.push_back(call.operation);
        return names;
    }

    int buttonSounds() const {
        int count = 0;
        for (const auto& call : m_sound->callsOf(engine::RecordingSoundEngine::Op::PlayEffect))
            if (call.path == SoundManager::sSoundName[SOUND_BUTTON]) ++count;
        return count;
    }

    std::filesystem::path m_root;
    engine::RecordingSoundEngine* m_sound = nullptr;
    int hostUpdates = 0;
    int addressRequests = 0;
    bool bannerShown = false;
    std::vector<int> postedScores;
    std::vector<std::string> postedAchievements;
};
