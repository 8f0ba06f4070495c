/*
 * Tests timelines read from layout XML, and the easing curves between their keys. The reader
 * leaves an animation manager on the layout's root as its user object; tests start a timeline by
 * name there, step frames, and compare node properties and the recorded completions. The first
 * frame after a start only starts the clock, so a timeline needs one frame more than its length
 * suggests. Starting another timeline, cleaning up the root or dropping the layout ends a run
 * without a completion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutEasing.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutTestSupport.h"
#include "engine/layout/NodeLoaderLibrary.h"

using namespace engine;
using layout_test::LayoutTest;
using layout_test::LogRecorder;

namespace {

// The timelines cover different shapes: "fly" has an opacity track that begins late, "back" has no
// keys at time 0 and also drives the root, "flash" has no length, and "tint" mixes a colour track
// with a single rotation key.
const char* const kTimelines = R"(<layout>
  <node class="Layer">
    <node class="Sprite" id="gem" position="0,0"/>
  </node>
  <timeline name="fly" length="0.5">
    <key node="gem" property="position" time="0" value="0,0"/>
    <key node="gem" property="position" time="0.5" value="100,200" easing="backOut"/>
    <key node="gem" property="opacity" time="0.25" value="0"/>
    <key node="gem" property="opacity" time="0.5" value="255" easing="sineInOut"/>
  </timeline>
  <timeline name="back" length="0.25">
    <key node="gem" property="position" time="0.25" value="-5,-6" easing="quadIn"/>
    <key node="root" property="scale" time="0.25" value="2"/>
  </timeline>
  <timeline name="flash" length="0">
    <key node="gem" property="visible" time="0" value="false"/>
  </timeline>
  <timeline name="tint" length="0.5">
    <key node="gem" property="color" time="0" value="0,0,0"/>
    <key node="gem" property="color" time="0.5" value="200,100,50"/>
    <key node="gem" property="rotation" time="0.5" value="90"/>
  </timeline>
</layout>)";

// Loads the layout above onto the stage and records each completion with the frame it came in.
class TimelineTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        root = LayoutReader::create(nullptr)->readNodeGraphFromString(kTimelines);
        ASSERT_NE(root.get(), nullptr);
        scene->addChild(root.get());
        // The root retains its user object, so this plain pointer is valid only as long as the
        // root lives.
        manager = dynamic_cast<LayoutAnimationManager*>(root->getUserObject());
        ASSERT_NE(manager, nullptr);
        gem = root->getChildren()[0];
        manager->setAnimationCompletedCallback(root.get(), [this] {
            // Recorded before onComplete runs, because the tests' own callbacks decide by
            // completed.size() what to do next.
            completed.push_back(manager->getLastCompletedSequenceName());
            completedAtFrame.push_back(frame);
            if (onComplete) onComplete();
        });
    }
    void TearDown() override {
        // The callback captures this fixture, so it is removed while the manager still exists. The
        // manager is null when a test has already let the layout go.
        if (manager) manager->setAnimationCompletedCallback(nullptr, nullptr);
        root = nullptr;
        LayoutTest::TearDown();
    }
    void step(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            // Counted before the frame runs, so a completion within the first frame is recorded as
            // frame 1.
            ++frame;
            frames(1, dt);
        }
    }

    RefPtr<Node> root;
    LayoutAnimationManager* manager = nullptr;
    Node* gem = nullptr;
    std::vector<std::string> completed;
    std::vector<int> completedAtFrame;
    // An optional extra step for a test, run inside the manager's completion callback.
    std::function<void()> onComplete;
    int frame = 0;
};

}  // namespace

TEST_F(TimelineTest, TimelineLandsOnItsKeysExactlyAtItsLengthAndCompletesOnce) {
    // With 1/8 s frames the clock is exact: the first frame starts it, the fifth reaches 0.5 s.
    manager->runAnimationsForSequenceNamed("fly");
    EXPECT_EQ(manager->getRunningSequenceName(), "fly");
    EXPECT_EQ(gem->getPosition(), Point(0, 0));  // the time-0 key is in place before any frame
    // Four frames put the clock at 0.375 s, three quarters of the way, where backOut is already
    // past 1.
    step(4, 0.125f);
    EXPECT_TRUE(completed.empty());
    EXPECT_GT(gem->getPositionX(), 100);  // backOut overshoots before it settles
    step(1, 0.125f);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], "fly");
    EXPECT_EQ(gem->getPosition(), Point(100, 200));
    EXPECT_EQ(gem->getOpacity(), 255);
    // No timeline is running after completion, but the name of the last one remains available.
    EXPECT_EQ(manager->getRunningSequenceName(), "");
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "fly");
    // Further frames must not report the same completion again.
    step(10, 0.125f);
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(TimelineTest, KeysAreMetExactlyWhateverTheFrameSteps) {
    // The steps range from many small frames to a single one of 1 s, twice the timeline's length;
    // overshooting must still land on the last key.
    for (float dt : {1.0f / 60, 0.07f, 0.3f, 1.0f}) {
        completed.clear();
        manager->runAnimationsForSequenceNamed("tint");
        // The limit of 100 frames keeps the loop finite if the completion never comes; the
        // smallest step needs about 31.
        for (int i = 0; i < 100 && completed.empty(); ++i) step(1, dt);
        ASSERT_EQ(completed.size(), 1u) << dt;
        EXPECT_EQ(gem->getColor(), Color3B(200, 100, 50)) << dt;
        EXPECT_EQ(gem->getRotation(), 90) << dt;
    }
}

TEST_F(TimelineTest, BetweenKeysTheValueFollowsTheEasingOfTheKeyAhead) {
    manager->runAnimationsForSequenceNamed("fly");
    step(1, 0.125f);  // starts the clock
    step(1, 0.125f);  // 0.125 s of 0.5
    LayoutEasing backOut;
    ASSERT_TRUE(LayoutEasing::fromName("backOut", backOut));
    // 0.125 s of the 0.5 s between the keys is a fraction of 0.25. The curve is the one named on
    // the key at 0.5 s, not on the key at 0.
    EXPECT_NEAR(gem->getPositionX(), 100 * backOut.apply(0.25f), 1e-3);
    EXPECT_NEAR(gem->getPositionY(), 200 * backOut.apply(0.25f), 1e-3);
    // Before the first opacity key at 0.25 s, opacity is left alone.
    EXPECT_EQ(gem->getOpacity(), 255);
    step(1, 0.125f);  // at 0.25 s: the first opacity key
    EXPECT_EQ(gem->getOpacity(), 0);
}

TEST_F(TimelineTest, CompletionCallbackMayStartTheNextTimeline) {
    onComplete = [this] {
        // Only the first completion starts "back"; without this check its own completion would
        // start it again.
        if (completed.size() == 1) manager->runAnimationsForSequenceNamed("back");
    };
    manager->runAnimationsForSequenceNamed("fly");
    step(5, 0.125f);
    ASSERT_EQ(completed.size(), 1u);
    // The new timeline was started while "fly" was still reporting its end, and finishing "fly"
    // must not clear it.
    EXPECT_EQ(manager->getRunningSequenceName(), "back");
    // One frame to start the clock and two of 0.125 s to cover the length of 0.25 s.
    step(3, 0.125f);
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_EQ(completed[1], "back");
    EXPECT_EQ(gem->getPosition(), Point(-5, -6));
    EXPECT_EQ(root->getScaleX(), 2);
    EXPECT_EQ(root->getScaleY(), 2);
}

TEST_F(TimelineTest, RunningAnotherTimelineStopsTheFirstWithoutItsCompletion) {
    manager->runAnimationsForSequenceNamed("fly");
    step(2, 0.125f);
    manager->runAnimationsForSequenceNamed("back");
    // Long enough for both timelines, so a completion of "fly" that was merely delayed would show
    // up too.
    step(20, 0.125f);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], "back");
    EXPECT_EQ(gem->getPosition(), Point(-5, -6));
}

TEST_F(TimelineTest, UnknownNameRunsNothingAndCompletesNothing) {
    LogRecorder log;
    manager->runAnimationsForSequenceNamed("fly");
    manager->runAnimationsForSequenceNamed("nope");
    EXPECT_EQ(log.count("no timeline named \"nope\""), 1);
    // The failed request must leave the running timeline alone, which then completes as usual.
    EXPECT_EQ(manager->getRunningSequenceName(), "fly");
    step(10, 0.125f);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], "fly");
}

TEST_F(TimelineTest, TimelineOfLengthZeroCompletesOnTheNextFrameEvenFromItsOwnCallback) {
    onComplete = [this] {
        // Stops the chain after three runs.
        if (completed.size() < 3) manager->runAnimationsForSequenceNamed("flash");
    };
    manager->runAnimationsForSequenceNamed("flash");
    // The key at time 0 is applied by the call itself, while the completion waits for a frame.
    EXPECT_FALSE(gem->isVisible());
    EXPECT_TRUE(completed.empty());
    step(5, 1.0f / 60);
    // Each restart from the callback completes one frame later. Completing inside the call would
    // put all three in frame 1 through nested callbacks.
    EXPECT_EQ(completedAtFrame, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimelineTest, CompletionCallbackMayLetTheLayoutGo) {
    // Drops the layout from inside the manager's own callback. The manager must not touch its
    // state after the call as if it were sure to be alive, and must cope with the callback being
    // replaced while it runs.
    onComplete = [this] {
        manager->setAnimationCompletedCallback(nullptr, nullptr);
        // Tells TearDown() that there is no manager left to detach from.
        manager = nullptr;
        root->removeFromParent();
        root = nullptr;
    };
    manager->runAnimationsForSequenceNamed("back");
    // Three frames complete the timeline; the other two show that nothing still refers to the
    // layout that is gone.
    step(5, 0.125f);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(TimelineTest, CleaningUpTheRootStopsTheTimelineWithoutCompletion) {
    manager->runAnimationsForSequenceNamed("fly");
    step(2, 0.125f);
    // Cleanup stops what runs on the node but leaves the manager and its completion callback in
    // place, as the second half of the test relies on.
    root->cleanup();
    EXPECT_EQ(manager->getRunningSequenceName(), "");
    step(10, 0.125f);
    EXPECT_TRUE(completed.empty());
    // The manager still works afterwards.
    manager->runAnimationsForSequenceNamed("back");
    step(3, 0.125f);
    EXPECT_EQ(completed, (std::vector<std::string>{"back"}));
}

TEST_F(TimelineTest, TweenDurationGlidesToTheFirstKeyAndDelaysTheEnd) {
    gem->setPosition(Point(40, 40));
    manager->runAnimationsForSequenceNamedTweenDuration("fly", 0.25f);
    // With a tween the key at time 0 is not applied at once; the gem starts from where it stands.
    EXPECT_EQ(gem->getPosition(), Point(40, 40));
    // The first frame starts the clock and the second reaches 0.125 s of the 0.25 s glide, so x
    // has gone from 40 to 20.
    step(2, 0.125f);  // halfway through the glide to (0, 0)
    EXPECT_NEAR(gem->getPositionX(), 20, 1e-3);
    step(4, 0.125f);  // 0.625 s of 0.75
    EXPECT_TRUE(completed.empty());
    // The seventh frame reaches 0.75 s, the 0.25 s tween plus the timeline's own 0.5 s.
    step(1, 0.125f);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(gem->getPosition(), Point(100, 200));
}

// Uses its own layout, since the fixture above puts its root on the stage before the test body
// runs.
TEST_F(LayoutTest, AutoplayTimelineStartsWhenTheRootIsFirstOnTheStage) {
    const char* xml = R"(<layout><node class="Layer" opacity="255">
        <node class="Sprite" id="s" position="7,7"/></node>
      <timeline name="intro" length="0.25" autoplay="true">
        <key node="s" property="position" time="0" value="1,1"/>
        <key node="s" property="position" time="0.25" value="9,9"/>
      </timeline></layout>)";
    RefPtr<Node> root = LayoutReader::create(nullptr)->readNodeGraphFromString(xml);
    ASSERT_NE(root.get(), nullptr);
    auto* manager = dynamic_cast<LayoutAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    Node* sprite = root->getChildren()[0];
    EXPECT_EQ(manager->getAutoPlaySequenceName(), "intro");
    EXPECT_EQ(sprite->getPosition(), Point(1, 1));  // the opening state shows from the first frame
    // These frames would be enough to finish the timeline if its clock ran off the stage.
    frames(3, 0.125f);
    EXPECT_EQ(manager->getRunningSequenceName(), "");  // not on the stage yet
    scene->addChild(root.get());
    frames(1, 0.125f);
    EXPECT_EQ(manager->getRunningSequenceName(), "intro");
    // Two frames cover the 0.25 s after the one that started the clock; the third is to spare.
    frames(3, 0.125f);
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "intro");
    EXPECT_EQ(sprite->getPosition(), Point(9, 9));
}

TEST_F(LayoutTest, RunningATimelineBeforeTheStageReplacesTheAutoplay) {
    const char* xml = R"(<layout><node class="Layer"/>
      <timeline name="intro" length="0.25" autoplay="true"><key node="root" property="rotation" time="0.25" value="5"/></timeline>
      <timeline name="other" length="0.25"><key node="root" property="rotation" time="0.25" value="9"/></timeline>
      </layout>)";
    RefPtr<Node> root = LayoutReader::create(nullptr)->readNodeGraphFromString(xml);
    ASSERT_NE(root.get(), nullptr);
    auto* manager = dynamic_cast<LayoutAnimationManager*>(root->getUserObject());
    std::vector<std::string> done;
    manager->setAnimationCompletedCallback(root.get(),
                                           [&] { done.push_back(manager->getLastCompletedSequenceName()); });
    // Started before the root is on the stage, so entering it must run this timeline and not the
    // autoplay one.
    manager->runAnimationsForSequenceNamed("other");
    scene->addChild(root.get());
    // Long enough for both timelines in turn, so "intro" running before or after "other" would
    // show in the list or the rotation.
    frames(10, 0.125f);
    EXPECT_EQ(done, (std::vector<std::string>{"other"}));
    EXPECT_EQ(root->getRotation(), 9);
}

TEST(LayoutEasingTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    const char* families[] = {"quad", "cubic", "quart",   "quint", "sine",
                              "expo", "circ",  "elastic", "back",  "bounce"};
    for (const char* family : families) {
        for (const char* form : {"In", "Out", "InOut"}) {
            std::string name = std::string(family) + form;
            LayoutEasing easing;
            ASSERT_TRUE(LayoutEasing::fromName(name, easing)) << name;
            // The name must survive the round trip through fromName().
            EXPECT_EQ(easing.name(), name);
            EXPECT_EQ(easing.apply(0), 0) << name;
            EXPECT_EQ(easing.apply(1), 1) << name;
            // Just inside the ends the curve is continuous with them (circ is steepest there).
            EXPECT_NEAR(easing.apply(1e-4f), 0, 0.02) << name;
            EXPECT_NEAR(easing.apply(1 - 1e-4f), 1, 0.02) << name;
        }
    }
    LayoutEasing easing;
    EXPECT_FALSE(LayoutEasing::fromName("backwards", easing));
    // Names are matched with their case: only "quadInOut" is known.
    EXPECT_FALSE(LayoutEasing::fromName("quadinout", easing));
    ASSERT_TRUE(LayoutEasing::fromName("instant", easing));
    // "instant" holds the old value until the very end and then jumps.
    EXPECT_EQ(easing.apply(0.99f), 0);
    EXPECT_EQ(easing.apply(1), 1);
}

TEST(LayoutEasingTest, CurvesHaveTheirShapes) {
    auto at = [](const char* name, float t) {
        LayoutEasing easing;
        // Reports an unknown name as a failure here, so a misspelt curve is not mistaken for a
        // wrong shape.
        EXPECT_TRUE(LayoutEasing::fromName(name, easing));
        return easing.apply(t);
    };
    EXPECT_FLOAT_EQ(at("linear", 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(at("quadIn", 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(at("quadOut", 0.5f), 0.75f);
    // The first half of the curve is 4t³: 4 * 0.015625 = 0.0625.
    EXPECT_FLOAT_EQ(at("cubicInOut", 0.25f), 0.0625f);
    EXPECT_NEAR(at("sineInOut", 0.5f), 0.5f, 1e-6);
    // Back and elastic curves leave the range from 0 to 1 on purpose, so code using them must
    // accept values outside it.
    EXPECT_LT(at("backIn", 0.2f), 0);   // pulls back first
    EXPECT_GT(at("backOut", 0.8f), 1);  // overshoots
    EXPECT_GT(at("elasticOut", 0.1f), 1);
    EXPECT_FLOAT_EQ(at("bounceOut", 1 / 2.75f), 1);  // the first bounce touches the ground
}
