/*
 * Checks the scene tree through its public calls: coordinate conversion, hit boxes, drawing order,
 * inherited opacity and visibility, and who keeps a node alive. Nodes made by create() are
 * autoreleased, so the tests hold the top one in a RefPtr and let addChild keep those below it.
 * Stepping the director one frame drains the pool, which the lifetime tests use to see what is
 * still held. The fixture resets the shared director after each of its tests, so that a scene run
 * by one does not reach the next.
 */
#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class NodeTest : public ::testing::Test {
protected:
    void TearDown() override { Director::getInstance()->reset(); }
};

void expectNear(Point actual, Point expected) {
    // The tolerance absorbs float rounding, which rotation and the inverse transform bring in.
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

}  // namespace

TEST_F(NodeTest, WorldTransformComposesPositionAnchorScaleAndRotation) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(10, 10);
    parent->addChild(child);

    // The child's centre sits on its position, which the parent scales and moves.
    expectNear(child->convertToWorldSpace(Point(5, 10)), Point(120, 220));
    expectNear(child->convertToNodeSpace(Point(120, 220)), Point(5, 10));

    child->setRotation(90);  // clockwise: the child's +x now points down
    // This point is 5 to the right of the anchor; turned clockwise it is 5 below, at (10, 5) in
    // the parent, hence 200 + 2 × 5 = 210.
    expectNear(child->convertToWorldSpace(Point(10, 10)), Point(120, 210));
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace(Point(3, 4))), Point(3, 4));
}

TEST_F(NodeTest, BoundingBoxHitTestingUsesHalfOpenEdges) {
    RefPtr<Node> cell = Node::create();
    cell->setContentSize(Size(81, 81));
    cell->setPosition(36, 165);
    Rect box = cell->boundingBox();
    EXPECT_TRUE(box.containsPoint(Point(36, 165)));
    EXPECT_TRUE(box.containsPoint(Point(116.9f, 245.9f)));
    // The right edge is 36 + 81 = 117 and is left out, so a point on the border of two adjoining
    // cells hits one of them, not both.
    EXPECT_FALSE(box.containsPoint(Point(117, 200)));  // belongs to the next column
    EXPECT_FALSE(box.containsPoint(Point(35.9f, 200)));
}

TEST_F(NodeTest, ChildrenDrawByZThenInsertionOrder) {
    RefPtr<Node> parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    parent->addChild(d, 0);
    std::vector<Node*> expected{b, d, a, c};
    EXPECT_EQ(parent->getChildren(), expected);

    // The z does not change, yet the call still moves the node behind c in the list, so it is
    // drawn after it.
    parent->reorderChild(a, 1);  // re-entering its z puts it last among equals
    expected = {b, d, c, a};
    EXPECT_EQ(parent->getChildren(), expected);
}

TEST_F(NodeTest, TagsOpacityAndVisibilityFollowTheTree) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child, 0, 4096);
    EXPECT_EQ(parent->getChildByTag(4096), child);
    EXPECT_EQ(parent->getChildByTag(4097), nullptr);

    parent->setOpacity(128);
    child->setOpacity(128);
    // The two opacities multiply as fractions of 255: 128 × 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setVisible(false);
    // Hiding the parent leaves the child's own flag as it was; only the question about the whole
    // tree sees it.
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(child->isVisibleInTree());
}

TEST_F(NodeTest, RemovingAChildReleasesItAndRunsItsExitHook) {
    struct Probe : Node {
        int* exits;
        bool* destroyed;
        Probe(int* e, bool* d) : exits(e), destroyed(d) {}
        void onExit() override {
            ++*exits;
            Node::onExit();
        }
        ~Probe() override { *destroyed = true; }
    };
    int exits = 0;
    bool destroyed = false;
    RefPtr<Scene> scene = Scene::create();
    Director::getInstance()->runWithScene(scene.get());
    auto* probe = new Probe(&exits, &destroyed);
    scene->addChild(probe);
    // Gives up the reference from new, so the parent's is the last one and removal alone must
    // destroy the node.
    probe->release();
    EXPECT_TRUE(probe->isRunning());

    probe->removeFromParent();
    EXPECT_EQ(exits, 1);
    // No frame is stepped in between: the removal itself releases the node, so a raw pointer to it
    // is dead as soon as the call returns.
    EXPECT_TRUE(destroyed);
}

TEST_F(NodeTest, AutoreleasedObjectsLiveUntilThePoolDrains) {
    bool destroyed = false;
    struct Probe : Node {
        bool* destroyed;
        explicit Probe(bool* d) : destroyed(d) {}
        ~Probe() override { *destroyed = true; }
    };
    auto* probe = new Probe(&destroyed);
    // Hands the reference from new to the pool; nothing else retains the probe, so the drain
    // destroys it.
    probe->autorelease();
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(probe));
    Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_TRUE(destroyed);
}

TEST_F(NodeTest, UserObjectIsRetainedWhileSet) {
    RefPtr<Node> holder = Node::create();
    Node* object = Node::create();
    holder->setUserObject(object);
    Director::getInstance()->stepFrame(1.0f / 60);  // drains the pool: only the holder keeps it
    // The count of 1 is the holder's reference, the pool's having gone with the frame.
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_EQ(holder->getUserObject(), object);
}

TEST(NodeDeathTest, AddingAChildThatHasAParentOrIsTheNodeItselfSaysWhatWasForgotten) {
    // This style runs the test program afresh for each death check, and the failing call happens
    // in that child process, so the tree here stays unchanged.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> other = Node::create();
    RefPtr<Node> child = Node::create();
    parent->addChild(child.get());
    EXPECT_DEATH(other->addChild(child.get()), "already has a parent; remove it first");
    // The node has no parent itself, so the check for an existing parent cannot answer in place of
    // this one.
    EXPECT_DEATH(parent->addChild(parent.get()), "cannot be its own child");
    EXPECT_DEATH(parent->addChild(nullptr), "needs a child");
}
