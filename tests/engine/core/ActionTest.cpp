/*
 * Steps the Director by hand with chosen frame lengths, so actions run on exact, repeatable time
 * instead of the clock. The fixture puts a fresh scene on the shared Director and resets it
 * afterwards; tests hang nodes in that scene, start actions on them and look at the result after a
 * number of steps. An action's first step stands at time 0 whatever its length, so n steps cover n
 * - 1 frame lengths. Steps of 1/64 s are used where exact sums matter, since binary floats hold
 * them without rounding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/resource/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene.get());
    }
    // Runs before the fixture's own reference to the scene is dropped, so the Director lets go of
    // a scene that is still alive.
    void TearDown() override { Director::getInstance()->reset(); }

    // Steps until `done` holds; returns the seconds of frames that took, from the first step.
    template <typename Done>
    float runUntil(Done done, float dt = kFrame, int limit = 10000) {
        // The first step is counted in full, although actions stand at time 0 in it. Reaching
        // `limit` is not reported, so callers must check the result themselves.
        float time = 0;
        for (int i = 0; i < limit && !done(); ++i) {
            Director::getInstance()->stepFrame(dt);
            time += dt;
        }
        return time;
    }

    RefPtr<Scene> scene;
};

}  // namespace

TEST_F(ActionTest, MoveToLandsExactlyOnItsTargetWhateverTheFrameSteps) {
    // None of these lengths divides 0.729 s evenly: steps of 0.3 reach 0.6 and then 0.9. The last
    // step overshoots and must be cut to the end point, here from (36, 732) to (279, 327).
    for (float dt : {kFrame, 0.05f, 0.3f, 0.0071f}) {
        Node* node = Node::create();
        scene->addChild(node);
        node->setPosition(36, 165 + 81 * 7);
        node->runAction(MoveTo::create(0.729f, Point(36.0f + 81 * 3, 165.0f + 81 * 2)));
        runUntil([&] { return node->numberOfRunningActions() == 0; }, dt);
        EXPECT_EQ(node->getPosition(), Point(36.0f + 81 * 3, 165.0f + 81 * 2)) << "dt " << dt;
        node->removeFromParent();
    }
}

TEST_F(ActionTest, SequenceRunsCallbacksInOrderAtTheirTimes) {
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<std::string> calls;
    int step = 0;
    auto mark = [&](const char* name) {
        // `step` is captured by reference, so a mark records the frame in which it fires, not the
        // one in which it was made.
        return CallFunc::create(
            [&calls, &step, name] { calls.push_back(name + std::string("@") + std::to_string(step)); });
    };
    // Steps of 1/64 s keep the arithmetic exact: the delay is 16 steps, the move 8.
    node->runAction(Sequence::createWith(mark("a"), DelayTime::create(0.25f), mark("b"), mark("c"),
                                         MoveTo::create(0.125f, Point(5, 5)), mark("d")));
    // Step n stands at n/64 s: "a" fires at 0, "b" and "c" share step 16, and "d" follows at 16 +
    // 8 = 24. The steps up to 39 show that nothing fires twice.
    for (step = 0; step < 40; ++step) Director::getInstance()->stepFrame(1.0f / 64);
    std::vector<std::string> expected{"a@0", "b@16", "c@16", "d@24"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(node->getPosition(), Point(5, 5));
}

TEST_F(ActionTest, AnimateOfTwelveFramesAtFortyMillisecondsLastsFourHundredEightyMilliseconds) {
    uint8_t pixel[4] = {255, 255, 255, 255};
    RefPtr<Texture2D> texture = Texture2D::createWithRGBA(pixel, 1, 1);
    std::vector<SpriteFrame*> frames;
    // The frames share one texture and rectangle, so the test relies on isFrameDisplayed telling
    // the frame objects apart.
    for (int i = 0; i < 12; ++i) frames.push_back(SpriteFrame::create(texture.get(), Rect(0, 0, 1, 1)));
    RefPtr<Animation> animation = Animation::create(frames, 0.04f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.48f);

    Sprite* sprite = Sprite::createWithSpriteFrame(frames[0]);
    scene->addChild(sprite);
    std::vector<int> shown;
    sprite->runAction(Animate::create(animation.get()));
    Director::getInstance()->stepFrame(0.01f);  // first step: frame 0 at time 0
    float time = 0;
    // The bound of one second ends the loop if the action never finishes.
    while (sprite->numberOfRunningActions() > 0 && time < 1) {
        Director::getInstance()->stepFrame(0.01f);
        time += 0.01f;
        // A frame stays up for about four steps and is noted only when it changes, so a skipped or
        // repeated frame would show in the list.
        for (int i = 0; i < 12; ++i)
            if (sprite->isFrameDisplayed(frames[i]) && (shown.empty() || shown.back() != i))
                shown.push_back(i);
    }
    // The end can be noticed up to one 0.01 s step late; the rest of the tolerance is for
    // rounding.
    EXPECT_NEAR(time, 0.48f, 0.0101f);
    std::vector<int> everyFrameInOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(shown, everyFrameInOrder);
}

TEST_F(ActionTest, RepeatForeverKeepsItsRhythmAndStopsWithTheNode) {
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::createWith(DelayTime::create(0.125f), CallFunc::create([&] { ++calls; }))));
    for (int i = 0; i < 65; ++i) Director::getInstance()->stepFrame(1.0f / 64);  // 1 s after the first step
    // The first step is at time 0 and 64 more make 1 s, which holds 1 / 0.125 = 8 periods.
    EXPECT_EQ(calls, 8);
    // Steps that do not divide the period still give one call per period.
    for (int i = 0; i < 9; ++i) Director::getInstance()->stepFrame(0.1f);  // to 1.9 s: calls at 1.125 … 1.875
    // 1.9 / 0.125 = 15.2, so 15 calls are due. Dropping the time left over at the end of a period
    // would give fewer.
    EXPECT_EQ(calls, 15);
    node->stopAllActions();
    // These 50 steps are about 0.78 s, over six periods, so a surviving action would be noticed.
    for (int i = 0; i < 50; ++i) Director::getInstance()->stepFrame(1.0f / 64);
    EXPECT_EQ(calls, 15);
}

TEST_F(ActionTest, ActionsPauseWithTheirTargetAndWithTheDirector) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveTo::create(1, Point(100, 0)));
    Director::getInstance()->stepFrame(0.1f);
    // The first step leaves the node at 0; this one brings it to about 10 of the 100 points.
    Director::getInstance()->stepFrame(0.1f);
    float x = node->getPositionX();
    EXPECT_GT(x, 0);

    node->pauseSchedulerAndActions();
    Director::getInstance()->stepFrame(0.1f);
    EXPECT_EQ(node->getPositionX(), x);
    node->resumeSchedulerAndActions();

    Director::getInstance()->pause();
    Director::getInstance()->stepFrame(0.1f);
    EXPECT_EQ(node->getPositionX(), x);
    Director::getInstance()->resume();
    Director::getInstance()->stepFrame(0.1f);
    EXPECT_GT(node->getPositionX(), x);
}

TEST_F(ActionTest, ACallbackThatRemovesItsNodeEndsTheSequenceSafely) {
    Node* node = Node::create();
    scene->addChild(node);
    int after = 0;
    node->runAction(Sequence::createWith(RemoveSelf::create(), CallFunc::create([&] { ++after; })));
    Director::getInstance()->stepFrame(kFrame);
    // Gives the callback a second chance to run, in case the sequence outlived its node. `node`
    // itself is not touched again, since its removal may have freed it.
    Director::getInstance()->stepFrame(kFrame);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0);
}

TEST_F(ActionTest, ScaleFadeAndProgressReachTheirEnds) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(ScaleTo::create(0.25f, 1.5f, 0.5f));
    node->runAction(FadeOut::create(0.25f));
    // Both actions run side by side, so the count reaches 0 only when the slower has ended.
    runUntil([&] { return node->numberOfRunningActions() == 0; });
    EXPECT_EQ(node->getScaleX(), 1.5f);
    EXPECT_EQ(node->getScaleY(), 0.5f);
    EXPECT_EQ(node->getOpacity(), 0);
}
