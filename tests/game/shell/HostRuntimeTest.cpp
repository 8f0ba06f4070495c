// The game inside a host that owns the GL surface: launched on the host's surface, drawn with GLES 2
// into an EGL pbuffer here, fed touches and keys in surface pixels, and brought back whole after the
// context is lost.
#include <sys/stat.h>

#include <vector>

#include "ShellFixture.h"
#include "Start/LoadingScene.h"
#include "engine/app/Application.h"
#include "engine/app/KeypadDispatcher.h"
#include "engine/app/Touch.h"
#include "engine/app/TouchDispatcher.h"
#include "engine/backend/EglPbuffer.h"
#include "engine/backend/Gles2Renderer.h"
#include "engine/base/Log.h"
#include "engine/host/HostRuntime.h"
#include "engine/render/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Scene.h"

namespace {

using engine::HostRuntime;

class HostRuntimeTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        m_searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        m_context = makeContext();
        ASSERT_NE(m_context, nullptr);
        m_previousSink =
            engine::setLogSink([this](engine::LogLevel level, const std::string& tag, const std::string&) {
                if (level == engine::LogLevel::Warn && tag == "HostRuntime") ++m_warnings;
            });
    }

    void TearDown() override {
        engine::setLogSink(m_previousSink);
        runtime().shutDown();
        m_context.reset();
        engine::Director::getInstance()->setFrameSize(engine::Size(640, 960));
        ShellFixture::TearDown();
    }

    static HostRuntime& runtime() { return HostRuntime::getInstance(); }

    static std::unique_ptr<engine::EglPbuffer> makeContext() {
        std::string error;
        auto context = engine::EglPbuffer::create(kWidth, kHeight, error);
        EXPECT_NE(context, nullptr) << error;
        return context;
    }

    // Both asset folders of the build, as one unpacked folder would hold them on a phone.
    void useBuildAssets() { engine::FileUtils::getInstance()->setSearchPaths(m_searchPaths); }

    static std::vector<uint8_t> picture() {
        engine::Director::getInstance()->drawScene();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(runtime().getRenderer()->readPixels(rgba, w, h));
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        return rgba;
    }

    static constexpr int kWidth = 720;
    static constexpr int kHeight = 1080;
    std::unique_ptr<engine::EglPbuffer> m_context;
    std::vector<std::string> m_searchPaths;
    engine::LogSink m_previousSink;
    int m_warnings = 0;
};

struct RecordingTouches : engine::TouchDelegate {
    bool ccTouchBegan(engine::Touch* touch) override {
        began.push_back(touch->getLocation());
        return true;
    }
    void ccTouchMoved(engine::Touch* touch) override { moved.push_back(touch->getLocation()); }
    void ccTouchEnded(engine::Touch* touch) override { ended.push_back(touch->getLocation()); }
    void ccTouchCancelled(engine::Touch*) override { ++cancelled; }
    std::vector<engine::Point> began, moved, ended;
    int cancelled = 0;
};

struct RecordingKeys : engine::KeypadDelegate {
    void keyBackClicked() override { ++back; }
    void keyMenuClicked() override { ++menu; }
    int back = 0, menu = 0;
};

}  // namespace

TEST_F(HostRuntimeTest, TheFirstSurfaceLaunchesOnItsSizeAndALostContextBringsThePictureBackWhole) {
    useBuildAssets();
    ASSERT_TRUE(runtime().surfaceCreated(kWidth, kHeight));
    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(director->getFrameSize(), engine::Size(kWidth, kHeight));
    EXPECT_FLOAT_EQ(director->getContentScale(), float(kWidth) / 640);  // the show-all fit of the design
    ASSERT_NE(dynamic_cast<LoadingScene*>(director->getRunningScene()), nullptr);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(runtime().renderFrame());
    engine::Scene* first = director->getRunningScene();
    std::vector<uint8_t> before = picture();
    const int uploads = runtime().getRenderer()->uploadCount();
    ASSERT_GT(uploads, 0);

    // A picture decoded from a file is on the GPU only once drawn; it comes back from its file.
    engine::Texture2D* fromFile = engine::TextureCache::getInstance()->addImage("img/ui/img_go.png");
    ASSERT_NE(fromFile, nullptr);
    runtime().getRenderer()->clear(engine::Color4B(0, 0, 0, 255));
    runtime().getRenderer()->drawTexture(*fromFile, engine::Rect(engine::Point(), fromFile->getContentSize()),
                                         engine::Quad{{0, 0}, {100, 0}, {0, 100}, {100, 100}},
                                         engine::Color4B(255, 255, 255, 255));
    EXPECT_FALSE(fromFile->hasPixels());

    // The context goes with everything in it; a new one is current and the surface is reported again.
    m_context.reset();
    m_context = makeContext();
    ASSERT_NE(m_context, nullptr);
    ASSERT_TRUE(runtime().surfaceCreated(kWidth, kHeight));
    EXPECT_EQ(director->getRunningScene(), first);  // not launched a second time
    EXPECT_EQ(picture(), before);
    EXPECT_GT(runtime().getRenderer()->uploadCount(), uploads);  // what the frame draws, uploaded anew

    // The same context reported again keeps its objects.
    const int settled = runtime().getRenderer()->uploadCount();
    ASSERT_TRUE(runtime().surfaceCreated(kWidth, kHeight));
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(runtime().getRenderer()->uploadCount(), settled);
}

TEST_F(HostRuntimeTest, ALaunchThatFailedIsTriedAgainWithTheNextSurface) {
    std::filesystem::create_directories(m_root / "empty");
    engine::FileUtils::getInstance()->setSearchPaths({(m_root / "empty").string()});
    EXPECT_FALSE(runtime().surfaceCreated(kWidth, kHeight));
    EXPECT_FALSE(runtime().hasLaunched());
    EXPECT_FALSE(runtime().surfaceReady());  // what the host asks to tell the player

    useBuildAssets();
    ASSERT_TRUE(runtime().surfaceCreated(kWidth, kHeight));
    EXPECT_TRUE(runtime().hasLaunched());
    EXPECT_TRUE(runtime().surfaceReady());
    EXPECT_FALSE(runtime().surfaceCreated(0, kHeight));  // a surface that cannot be drawn on
    EXPECT_FALSE(runtime().surfaceReady());
    EXPECT_NE(dynamic_cast<LoadingScene*>(engine::Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(HostRuntimeTest, CallsBeforeTheSurfaceDoNothingAndSayItOnce) {
    EXPECT_TRUE(runtime().renderFrame());
    EXPECT_TRUE(runtime().renderFrame());
    runtime().touchesBegin({1, 10, 10});
    runtime().pause();
    runtime().surfaceChanged(100, 100);
    EXPECT_FALSE(runtime().hasLaunched());
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(m_warnings, 4);             // one each for the frame, the touch, the pause and the size
    EXPECT_FALSE(runtime().keyDown(24));  // a volume key stays the host's
    EXPECT_TRUE(runtime().keyDown(HostRuntime::kKeyBack));
}

TEST_F(HostRuntimeTest, TouchesAndKeysReachTheGameThroughTheFit) {
    useBuildAssets();
    ASSERT_TRUE(runtime().surfaceCreated(kWidth, kHeight));
    engine::Director* director = engine::Director::getInstance();
    RecordingTouches touches;
    director->getTouchDispatcher()->addTargetedDelegate(&touches, -1000, true);
    RecordingKeys keys;
    director->getKeypadDispatcher()->addDelegate(&keys);

    runtime().touchesBegin({7, 360, 540});  // the surface's centre is the design's
    runtime().touchesMove({{7, 0, 1080}});  // its bottom-left corner
    runtime().touchesEnd({7, 720, 0});      // its top-right corner
    runtime().touchesBegin({8, 1, 1});
    runtime().touchesCancel({{8, 1, 1}});
    ASSERT_EQ(touches.began.size(), 2u);
    EXPECT_EQ(touches.began[0], engine::Point(320, 480));
    ASSERT_EQ(touches.moved.size(), 1u);
    EXPECT_EQ(touches.moved[0], engine::Point(0, 0));
    ASSERT_EQ(touches.ended.size(), 1u);
    EXPECT_EQ(touches.ended[0], engine::Point(640, 960));
    EXPECT_EQ(touches.cancelled, 1);

    EXPECT_TRUE(runtime().keyDown(HostRuntime::kKeyBack));
    EXPECT_TRUE(runtime().keyDown(HostRuntime::kKeyMenu));
    EXPECT_FALSE(runtime().keyDown(25));
    EXPECT_EQ(keys.back, 1);
    EXPECT_EQ(keys.menu, 1);
    director->getTouchDispatcher()->removeDelegate(&touches);
    director->getKeypadDispatcher()->removeDelegate(&keys);

    // Background and back: frames stop and start again, and the sound device goes in between (after
    // the game paused its music, back before it resumes it); once the game ends, the host is told to
    // finish.
    using Op = engine::RecordingSoundEngine::Op;
    m_sounds->clear();
    runtime().pause();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_TRUE(m_sounds->isSuspended());
    runtime().resume();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_FALSE(m_sounds->isSuspended());
    std::vector<Op> lifecycle;
    for (const auto& call : m_sounds->calls()) {
        if (call.op == Op::PauseMusic || call.op == Op::SuspendDevice || call.op == Op::ResumeDevice ||
            call.op == Op::ResumeMusic)
            lifecycle.push_back(call.op);
    }
    EXPECT_EQ(lifecycle,
              (std::vector<Op>{Op::PauseMusic, Op::SuspendDevice, Op::ResumeDevice, Op::ResumeMusic}));
    EXPECT_TRUE(runtime().renderFrame());
    director->end();
    EXPECT_FALSE(runtime().renderFrame());

    // The process outlives the finished activity: the next one's surface starts a new game.
    ASSERT_TRUE(runtime().surfaceCreated(kWidth, kHeight));
    EXPECT_NE(dynamic_cast<LoadingScene*>(director->getRunningScene()), nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(runtime().renderFrame());
    EXPECT_NE(director->getRunningScene(), nullptr);
}

TEST_F(HostRuntimeTest, PathsAreRefusedWhenAFolderIsMissingOrUnwritableAndNothingChanges) {
    const std::string assets = GLINTFALL_TEST_ASSETS_DIR;
    std::filesystem::create_directories(m_root / "data");
    std::filesystem::create_directories(m_root / "locked");
    ::chmod((m_root / "locked").c_str(), 0500);
    std::filesystem::path file = m_root / "file";
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
    const bool root = ::geteuid() == 0;  // root writes anywhere
    struct Case {
        std::string assets, writable;
        bool accepted;
    } cases[] = {
        {(m_root / "missing").string(), (m_root / "data").string(), false},
        {file.string(), (m_root / "data").string(), false},
        {assets, (m_root / "missing").string(), false},
        {assets, file.string(), false},
        {assets, (m_root / "locked").string(), root},
        {"", (m_root / "data").string(), false},
        {assets, (m_root / "data").string(), true},
    };
    for (const Case& c : cases) {
        engine::FileUtils::getInstance()->setSearchPaths({"untouched"});
        EXPECT_EQ(runtime().setPaths(c.assets, c.writable, "ja_JP"), c.accepted)
            << c.assets << " " << c.writable;
        const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
        if (c.accepted) {
            EXPECT_EQ(paths, std::vector<std::string>{c.assets});
            EXPECT_EQ(engine::UserDefault::getDataDirectory(), c.writable);
            EXPECT_EQ(engine::Application::getCurrentLanguage(), engine::LanguageType::Japanese);
        } else {
            EXPECT_EQ(paths, std::vector<std::string>{"untouched"});
        }
    }
    engine::Application::setCurrentLanguage(engine::LanguageType::English);
    ::chmod((m_root / "locked").c_str(), 0700);
}
