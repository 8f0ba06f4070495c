/*
 * Checks when scheduled callbacks run: their order within a frame, the timing of intervals and
 * delays, and what pausing, leaving the stage or unscheduling does to them. The tests schedule
 * through nodes and advance time by stepping the Director, whose frame calls what is due. A node
 * must be on the running scene to be called, so the fixture starts a scene before each test and
 * resets the Director afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Writes its name to a shared log on each update, so the log shows the order of the calls.
struct Recorder : Node {
    std::vector<std::string>* log;
    std::string name;
    Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void update(float) override { log->push_back(name); }
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override { Director::getInstance()->reset(); }
    void step(float dt = 1.0f / 60) { Director::getInstance()->stepFrame(dt); }

    RefPtr<Scene> scene;
};

}  // namespace

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInSchedulingOrderThenTimers) {
    std::vector<std::string> log;
    auto add = [&](const char* name) {
        auto* r = new Recorder(&log, name);
        scene->addChild(r);
        // Drops the reference that came with new; the scene keeps the node, so the returned
        // pointer stays valid while it is a child.
        r->release();
        return r;
    };
    add("late")->scheduleUpdateWithPriority(5);
    add("first")->scheduleUpdate();
    add("second")->scheduleUpdate();
    Recorder* early = add("early");
    early->scheduleUpdateWithPriority(-3);
    // The timer belongs to the node with the lowest priority number, yet it must run after the
    // updates of the other nodes too.
    early->schedule([&](float) { log.push_back("timer"); }, "tick");
    step();
    std::vector<std::string> expected{"early", "first", "second", "late", "timer"};
    EXPECT_EQ(log, expected);
}

TEST_F(SchedulerTest, TimersHonourIntervalRepeatAndDelay) {
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<int> calls;
    int frame = 0;
    // 1/64 steps: delay of 4 steps, then every 2 steps, 3 calls in all.
    node->schedule([&](float) { calls.push_back(frame); }, "t", 2.0f / 64, 2, 4.0f / 64);
    // Steps of 1/64 s are exact in binary, so no rounding shifts a call. The delay ends in frame
    // 4, and a repeat of 2 means two more calls after the first, in frames 6 and 8; then the timer
    // removes itself.
    for (frame = 1; frame <= 20; ++frame) step(1.0f / 64);
    std::vector<int> expected{4, 6, 8};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(node->isScheduled("t"));
}

TEST_F(SchedulerTest, PausedTargetsAndNodesOffTheStageAreNotCalled) {
    int calls = 0;
    // The node is off the stage at first, so a RefPtr must keep it alive when the frame drains the
    // pool.
    RefPtr<Node> node = Node::create();
    node->schedule([&](float) { ++calls; }, "t");
    step();
    EXPECT_EQ(calls, 0);  // not on the stage yet
    scene->addChild(node.get());
    step();
    EXPECT_EQ(calls, 1);
    node->pauseSchedulerAndActions();
    step();
    EXPECT_EQ(calls, 1);
    node->resumeSchedulerAndActions();
    step();
    EXPECT_EQ(calls, 2);
    // Without cleanup the timer is kept, so it is being off the stage that silences it.
    node->removeFromParentAndCleanup(false);
    step();
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, UnschedulingFromACallbackStopsTheOtherCallbackAtOnce) {
    int aCalls = 0, bCalls = 0;
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    // Scheduled before b's timer, so it runs first and removes a callback that was due in the same
    // frame.
    a->schedule(
        [&](float) {
            ++aCalls;
            b->unschedule("b");
            a->schedule([&](float) { ++bCalls; }, "added");  // runs from the next frame on
        },
        "a");
    b->schedule([&](float) { ++bCalls; }, "b");
    step();
    EXPECT_EQ(aCalls, 1);
    // Both the removed timer and the one just added would count here, so zero shows that neither
    // ran in this frame.
    EXPECT_EQ(bCalls, 0);
    step();
    EXPECT_EQ(bCalls, 1);
}
