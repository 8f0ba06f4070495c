/*
 * Checks when the Director changes scenes, how it maps window pixels to design points, and what
 * stopping and pausing hold back. TracedScene writes its life into a list owned by the test, so
 * the order of events can be compared as a whole. The Director is one shared instance, so TearDown
 * resets it and its frame size for the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct TracedScene : Scene {
    std::vector<std::string>* log;
    std::string name;
    // Calls init() itself, because `traced` builds the scene with plain new.
    TracedScene(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) { init(); }
    // Writes through `log` even at the very end, so the list must outlive the scene. A test's
    // locals are gone before TearDown, too late for a scene still running.
    ~TracedScene() override { log->push_back(name + ":destroyed"); }
    void onEnter() override {
        log->push_back(name + ":enter");
        Scene::onEnter();
    }
    void onExit() override {
        log->push_back(name + ":exit");
        Scene::onExit();
    }
    void update(float) override { log->push_back(name + ":update"); }
};

// The caller gets no reference of its own and should hand the scene to the Director before the
// next frame.
TracedScene* traced(std::vector<std::string>* log, const char* name) {
    auto* s = new TracedScene(log, name);
    s->autorelease();
    return s;
}

class DirectorTest : public ::testing::Test {
protected:
    void TearDown() override {
        Director::getInstance()->reset();
        Director::getInstance()->setFrameSize(Size(640, 960));
    }
};

}  // namespace

TEST_F(DirectorTest, ReplacementTakesEffectAtTheEndOfTheFrameAndDestroysTheOldSceneAfterTheNewEnters) {
    std::vector<std::string> log;
    Director* director = Director::getInstance();
    TracedScene* first = traced(&log, "first");
    first->scheduleUpdate();
    director->runWithScene(first);
    director->stepFrame(1.0f / 60);
    // Drops the entries of the first scene's start, so the list below holds one frame only.
    log.clear();

    TracedScene* second = traced(&log, "second");
    second->scheduleUpdate();
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first);  // not yet
    director->stepFrame(1.0f / 60);
    // The old scene still gets its update, as the change waits for the end of the frame. The new
    // one enters too late for an update of its own.
    std::vector<std::string> expected{"first:update", "first:exit", "second:enter", "first:destroyed"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(director->getRunningScene(), second);

    log.clear();
    director->stepFrame(1.0f / 60);
    EXPECT_EQ(log, std::vector<std::string>{"second:update"});
    director->reset();  // the scene logs into `log` when it goes
}

TEST_F(DirectorTest, ShowAllFitLetterboxesAndMapsWindowPixelsToDesignPoints) {
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    // The scale is the smaller of 1280/640 = 2 and 960/960 = 1. The picture is then 640 wide, and
    // (1280 - 640) / 2 = 320 is left on either side.
    director->setFrameSize(Size(1280, 960));  // wider than the design: bars left and right
    EXPECT_FLOAT_EQ(director->getContentScale(), 1.0f);
    EXPECT_FLOAT_EQ(director->getViewportOffset().x, 320);
    // Window y runs down and design y runs up: the bottom left of the picture, (320, 960), becomes
    // (0, 0).
    EXPECT_EQ(director->convertToGL(Point(320, 960)), Point(0, 0));
    EXPECT_EQ(director->convertToGL(Point(960, 0)), Point(640, 960));
    // x = 100 lies in the left bar, which covers 0 to 320.
    EXPECT_FALSE(director->isInsideDesignArea(Point(100, 500)));

    director->setFrameSize(Size(320, 480));  // half size
    EXPECT_FLOAT_EQ(director->getContentScale(), 0.5f);
    // The shape matches the design, so there are no bars: 160 / 0.5 = 320 and (480 - 240) / 0.5 =
    // 480.
    EXPECT_EQ(director->convertToGL(Point(160, 240)), Point(320, 480));
}

TEST_F(DirectorTest, StoppedLoopRunsNothingAndPauseKeepsPostedTasksFlowing) {
    Director* director = Director::getInstance();
    RefPtr<Scene> scene = Scene::create();
    director->runWithScene(scene.get());
    int updates = 0, tasks = 0;
    scene->schedule([&](float) { ++updates; }, "count");

    director->stopAnimation();
    director->runOnMainThread([&] { ++tasks; });
    director->stepFrame(1.0f / 60);
    // Neither count can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(updates + tasks, 0);
    director->startAnimation();

    director->pause();
    director->stepFrame(1.0f / 60);
    EXPECT_EQ(updates, 0);
    // This is the task posted while the loop was stopped: it was kept, and runs although the scene
    // is paused.
    EXPECT_EQ(tasks, 1);
    director->resume();
    director->stepFrame(1.0f / 60);
    EXPECT_EQ(updates, 1);
}
