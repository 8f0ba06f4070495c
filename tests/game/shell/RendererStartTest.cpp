#include "Platform/Natives/RendererStart.h"
#include "Shell/Start/LoadingScene.h"
#include "ShellFixture.h"
#include "engine/app/Application.h"
#include "engine/scene/Scene.h"

namespace {

class RendererStartTest : public ShellFixture {
protected:
    void TearDown() override {
        RendererStart::reset();
        engine::Director::getInstance()->setFrameSize(engine::Size(640, 960));
        ShellFixture::TearDown();
    }
};

}  // namespace

TEST_F(RendererStartTest, TheFirstSurfaceLaunchesTheGameOnItsSizeAndALaterOneOnlyBringsItBack) {
    ASSERT_TRUE(RendererStart::onSurfaceReady(1080, 1920));
    engine::Director* director = engine::Director::getInstance();
    EXPECT_TRUE(RendererStart::hasLaunched());
    EXPECT_EQ(director->getFrameSize(), engine::Size(1080, 1920));
    EXPECT_FLOAT_EQ(director->getContentScale(), 1080.0f / 640);  // the show-all fit of the design
    engine::Scene* first = director->getRunningScene();
    ASSERT_NE(dynamic_cast<LoadingScene*>(first), nullptr);

    // The context is lost while the app is away; the surface comes back and the game goes on.
    engine::Application::getInstance()->applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    ASSERT_TRUE(RendererStart::onSurfaceReady(1080, 1920));
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(director->getRunningScene(), first);  // not launched a second time
}
