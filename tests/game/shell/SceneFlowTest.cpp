/*
 * Runs the shell from its launch through changes of scene, one director frame at a time, and
 * checks what each change leaves loaded: scenes and layers in their registries, sounds, atlases
 * and cached pictures. A change sets the loading content and puts a loading scene on stage; that
 * scene's own frames then load and show the target, so the checks come after enough steps. The
 * sound engine records calls from the start, so tests clear the record just before the change they
 * measure. One test also wraps the renderer to catch pictures uploaded too late.
 */
#include <string>
#include <vector>

#include "Progress/PlayerProfile.h"
#include "Shell/DynamicResource.h"
#include "Shell/LayerManager.h"
#include "Shell/SoundManager.h"
#include "ShellFixture.h"
#include "Start/AppDelegate.h"
#include "Start/LoadingScene.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using Op = engine::RecordingSoundEngine::Op;

class SceneFlowTest : public ShellFixture {
protected:
    // Every scene change goes through a new loading scene, as the requesters do it.
    static void switchTo(LoadingContent content) {
        // The loading scene acts on this when its frames run, so it has to be set before the steps
        // below.
        LoadingScene::setLoadingContent(content);
        SceneManager* scenes = SceneManager::getInstance();
        engine::Scene* loading = scenes->createScene(SCENE_LOADING);
        // The registry and the director each keep their own current scene, so both are told; the
        // director's change takes effect on the next frame.
        scenes->setCurrentScene(SCENE_LOADING, loading);
        engine::Director::getInstance()->replaceScene(loading);
        step();  // the loading scene takes the stage
        step();  // its first frame loads and builds the target
        step();  // its second shows it
    }

    // Turns the recorded paths back into table ids, in the order of the calls. Comparing the
    // result with a range therefore checks the order and that nothing was loaded twice, and not
    // just the set; a path outside the table adds nothing.
    std::vector<int> soundIdsOf(Op op) const {
        std::vector<int> ids;
        for (const auto& call : m_sounds->callsOf(op))
            for (int id = 0; id < SOUND_COUNT; ++id)
                if (call.path == SoundManager::sSoundName[id]) ids.push_back(id);
        return ids;
    }

    // Both ends are included: range(2, 5) is 2, 3, 4, 5.
    static std::vector<int> range(int first, int last) {
        std::vector<int> ids;
        for (int id = first; id <= last; ++id) ids.push_back(id);
        return ids;
    }
};

}  // namespace

TEST_F(SceneFlowTest, LaunchRunsTheLoadingSceneFirstWithItsLayout) {
    AppDelegate app;
    ASSERT_TRUE(app.run());
    SceneManager* scenes = SceneManager::getInstance();
    // No frame has been stepped yet: run() itself puts the loading scene in both the registry and
    // the director.
    EXPECT_EQ(scenes->getCurrentSceneId(), SCENE_LOADING);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scenes->getCurrentScene());
    ASSERT_NE(LayerManager::getInstance()->getLayer(LAYER_LOADING), nullptr);
    EXPECT_EQ(LayerManager::getInstance()->getLayer(LAYER_LOADING)->getParent(), scenes->getCurrentScene());
    EXPECT_TRUE(DynamicResource::getInstance()->isLoadingVFXLoaded());
    EXPECT_EQ(LoadingScene::getLoadingContent(), LOADING_MENU);
}

TEST_F(SceneFlowTest, TheLaunchMutesTheSoundAsThePlayerSetIt) {
    ASSERT_TRUE(PlayerProfile::saveSoundMute(true));
    // A new manager starts unmuted, so a muted one after the launch has to come from the stored
    // setting.
    SoundManager::destroyInstance();
    AppDelegate app;
    ASSERT_TRUE(app.run());
    EXPECT_TRUE(SoundManager::getInstance()->isMuted());
    PlayerProfile::saveSoundMute(false);
}

TEST_F(SceneFlowTest, ASceneThatCannotBeBuiltIsReportedAndTheRunningSceneStays) {
    AppDelegate app;
    ASSERT_TRUE(app.run());
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    std::vector<std::string> errors;
    // The sink writes into a local vector, so the previous one is put back before the vector goes
    // away.
    engine::LogSink previous =
        engine::setLogSink([&](engine::LogLevel level, const std::string&, const std::string& text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
    EXPECT_FALSE(SceneManager::getInstance()->showScene(SCENE_COUNT));
    engine::setLogSink(previous);
    // A replacement waits as the next scene until a frame runs it, so both this and the running
    // scene are checked.
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr)
        << "nothing replaces the running scene";
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), running);
    EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneId(), SCENE_LOADING);
    ASSERT_EQ(errors.size(), 1u);
}

TEST_F(SceneFlowTest, GameLoadsItsAreasAndTheMenuReleasesThemAgain) {
    AppDelegate app;
    ASSERT_TRUE(app.run());
    step(2);  // the launch's switch towards the menu: menu sounds preloaded
    DynamicResource* resources = DynamicResource::getInstance();
    EXPECT_TRUE(resources->isMenuSFXLoaded());
    m_sounds->clear();
    // Taken before the round starts, as the measure for what may stay cached after it.
    const size_t menuPictures = engine::TextureCache::getInstance()->getTextureCount();

    switchTo(LOADING_GAME);
    EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneId(), SCENE_GAME);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(),
              SceneManager::getInstance()->getScene(SCENE_GAME));
    EXPECT_TRUE(resources->isGameVFXLoaded());
    EXPECT_FALSE(resources->isMenuSFXLoaded());
    // The menu's sounds are ids 2 to 5 and the round's are 6 to 25; going to the game swaps the
    // first set for the second, and going back does the reverse.
    EXPECT_EQ(soundIdsOf(Op::UnloadEffect), range(2, 5));
    EXPECT_EQ(soundIdsOf(Op::PreloadEffect), range(6, 25));
    // The holder has one child per atlas, tagged from kFirstBatchTag upwards without a gap.
    for (int i = 0; i < DynamicResource::kAtlasCount; ++i)
        EXPECT_NE(resources->getHolder()->getChildByTag(DynamicResource::kFirstBatchTag + i), nullptr) << i;
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isLoaded("plist/animation1.plist"));
    EXPECT_EQ(LayerManager::getInstance()->getLayer(LAYER_LOADING), nullptr);  // went with its scene

    m_sounds->clear();
    switchTo(LOADING_MENU);
    EXPECT_FALSE(resources->isGameVFXLoaded());
    EXPECT_FALSE(resources->isGameSFXLoaded());
    EXPECT_EQ(resources->getHolder()->getChildrenCount(), 0u);
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isLoaded("plist/animation1.plist"));
    // The round's atlases leave memory with it, not only their frames.
    for (int i = 1; i <= DynamicResource::kAtlasCount; ++i)
        EXPECT_EQ(engine::TextureCache::getInstance()->textureForKey("plist/animation" + std::to_string(i) +
                                                                     ".pvr.ccz"),
                  nullptr)
            << i;
    // Nor do the round's other pictures stay in the cache: the menu holds what it held before.
    EXPECT_LE(engine::TextureCache::getInstance()->getTextureCount(), menuPictures);
    EXPECT_EQ(soundIdsOf(Op::UnloadEffect), range(6, 25));
    EXPECT_EQ(soundIdsOf(Op::PreloadEffect), range(2, 5));
    EXPECT_EQ(LayerManager::getInstance()->getLayer(LAYER_HUD), nullptr);
}

TEST_F(SceneFlowTest, HelpReleasesOnlyTheMenuSoundsAndLoadingTwiceIsHarmless) {
    AppDelegate app;
    ASSERT_TRUE(app.run());
    step(2);
    m_sounds->clear();
    switchTo(LOADING_HELP);
    EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneId(), SCENE_HELP);
    EXPECT_EQ(soundIdsOf(Op::UnloadEffect), range(2, 5));
    EXPECT_TRUE(soundIdsOf(Op::PreloadEffect).empty());
    EXPECT_TRUE(DynamicResource::getInstance()->isHelpVFXLoaded());

    m_sounds->clear();
    switchTo(LOADING_GAME);
    switchTo(LOADING_GAME);  // a restart: already loaded, nothing loads twice
    // Twenty ids, not forty: the second switch finds the area loaded and adds no calls.
    EXPECT_EQ(soundIdsOf(Op::PreloadEffect), range(6, 25));
    EXPECT_FALSE(DynamicResource::getInstance()->isHelpVFXLoaded());
}

namespace {

// Draws through an off-screen renderer and notes every picture from a file that reaches a frame
// before the renderer holds its copy: a frame that pays for an upload.
class UploadWatch : public engine::Renderer {
public:
    explicit UploadWatch(engine::Renderer& inner) : m_inner(inner) {}
    void drawTexture(engine::Texture2D& texture, const engine::Rect& source, const engine::Quad& quad,
                     engine::Color4B tint) override {
        // Asked before the draw is passed on, because drawing makes the missing copy and would
        // hide the late upload. The question names the inner renderer, since that is the one
        // prepare and drawTexture pass the texture to. Textures without a source file are not
        // counted.
        if (!texture.rendererTexture(&m_inner) && !texture.getSourceFile().empty())
            late.push_back(texture.getSourceFile());
        m_inner.drawTexture(texture, source, quad, tint);
    }
    // An upload made ahead through here is what the test wants, so it is passed on without a note.
    void prepare(engine::Texture2D& texture) override { m_inner.prepare(texture); }
    void setViewport(float scale, float x, float y) override { m_inner.setViewport(scale, x, y); }
    engine::Size getOutputSizeInPixels() const override { return m_inner.getOutputSizeInPixels(); }
    void clear(engine::Color4B color) override { m_inner.clear(color); }
    void drawSolid(const engine::Quad& quad, engine::Color4B color) override {
        m_inner.drawSolid(quad, color);
    }
    void pushClip(const engine::Rect& rect) override { m_inner.pushClip(rect); }
    void popClip() override { m_inner.popClip(); }
    void present() override { m_inner.present(); }
    bool saveScreenshot(const std::string& path) override { return m_inner.saveScreenshot(path); }
    engine::Color4B readPixel(int x, int y) override { return m_inner.readPixel(x, y); }

    std::vector<std::string> late;

private:
    engine::Renderer& m_inner;
};

}  // namespace

TEST_F(SceneFlowTest, ARoundDrawsOnlyPicturesTheLoadingSceneAlreadyUploaded) {
    auto output = engine::SdlRenderer::createOffscreen(640, 960);
    ASSERT_NE(output, nullptr);
    // The watch keeps a reference to the output and does not own it, so the output is declared
    // first and destroyed last.
    UploadWatch watch(*output);
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(&watch);
    AppDelegate app;
    ASSERT_TRUE(app.run());
    step(3);
    watch.late.clear();  // the menu's own first frames are not the round's

    switchTo(LOADING_GAME);
    ASSERT_EQ(SceneManager::getInstance()->getCurrentSceneId(), SCENE_GAME);
    // Every atlas of the round is uploaded, the fire ring's too, which no frame draws for a while.
    for (int i = 1; i <= DynamicResource::kAtlasCount; ++i) {
        engine::Texture2D* atlas = engine::TextureCache::getInstance()->textureForKey(
            "plist/animation" + std::to_string(i) + ".pvr.ccz");
        ASSERT_NE(atlas, nullptr) << i;
        EXPECT_NE(atlas->rendererTexture(output.get()), nullptr) << i;
    }
    // At 1/60 second a frame this is ten seconds.
    step(600);  // the pour, "ready", "go" and the first seconds of play
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(watch.late.empty()) << watch.late.size() << " late, the first: " << watch.late.front();
    // The director outlives this test, while the watch and the output are locals.
    director->setRenderer(nullptr);
}

TEST_F(SceneFlowTest, AnUnknownContentKeepsTheLoadingScreen) {
    AppDelegate app;
    ASSERT_TRUE(app.run());
    // Set after the launch chose the menu but before the first frame acts on the choice, so it
    // takes the menu's place.
    LoadingScene::setLoadingContent(static_cast<LoadingContent>(7));
    // switchTo needs three frames for a whole change, so a switch would have happened by now.
    step(3);
    EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneId(), SCENE_LOADING);
    EXPECT_NE(LayerManager::getInstance()->getLayer(LAYER_LOADING), nullptr);
}

TEST_F(SceneFlowTest, BackgroundStopsTheLoopAndTheMusicAndTheForegroundBringsThemBack) {
    AppDelegate app;
    ASSERT_TRUE(app.run());
    // Gives the background and foreground calls music to pause and resume.
    SoundManager::getInstance()->playBGMusic(SOUND_COMBO_EVENT_BG, true);
    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_FALSE(m_sounds->callsOf(Op::PauseMusic).empty());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_FALSE(m_sounds->callsOf(Op::ResumeMusic).empty());
    // With no round on screen there is nothing to pause: the director keeps running.
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
}

TEST_F(SceneFlowTest, RegistriesAnswerOutOfRangeIdsWithNothing) {
    // The app is not run here, so the registry is as empty as the fixture's reset left it.
    SceneManager* scenes = SceneManager::getInstance();
    EXPECT_EQ(scenes->getCurrentScene(), nullptr);
    EXPECT_EQ(scenes->createScene(4), nullptr);
    EXPECT_EQ(scenes->createScene(-1), nullptr);
    engine::Scene* help = scenes->createScene(SCENE_HELP);
    scenes->setCurrentScene(SCENE_HELP, help);
    // An id outside the registry changes nothing, so help stays current.
    scenes->setCurrentScene(4, help);
    EXPECT_EQ(scenes->getCurrentSceneId(), SCENE_HELP);
    EXPECT_EQ(scenes->getScene(static_cast<SceneId>(9)), nullptr);
    LayerManager* layers = LayerManager::getInstance();
    EXPECT_EQ(layers->getLayer(static_cast<LayerId>(-1)), nullptr);
    EXPECT_EQ(layers->getLayer(static_cast<LayerId>(6)), nullptr);
    EXPECT_EQ(layers->createLayer(static_cast<LayerId>(6), nullptr, 0), nullptr);
    layers->removeLayer(LAYER_HUD);  // an empty slot is left alone
}
