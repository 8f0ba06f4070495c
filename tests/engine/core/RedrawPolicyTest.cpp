// The window's redraw policy: a frame is drawn exactly when its picture differs from the one on the
// output. Each case changes one thing a player could see and checks that the next frame is drawn and
// shows what a full redraw shows; an unchanged frame must not be drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

using namespace engine;

namespace {

// Makes an opaque picture of one colour, with four bytes per pixel in the order red, green, blue,
// alpha.
RefPtr<Texture2D> solid(uint8_t r, uint8_t g, uint8_t b, int w = 16, int h = 16) {
    std::vector<uint8_t> pixels(size_t(w * h * 4));
    for (int i = 0; i < w * h; ++i) {
        pixels[size_t(i * 4)] = r;
        pixels[size_t(i * 4 + 1)] = g;
        pixels[size_t(i * 4 + 2)] = b;
        pixels[size_t(i * 4 + 3)] = 255;
    }
    return Texture2D::createWithRGBA(pixels.data(), w, h);
}

// Draws its children inside a clip rectangle, as the tutorial's page window does.
class ClipNode : public Node {
public:
    // The node comes back autoreleased, so it must be added to a parent before the pool next
    // drains.
    static ClipNode* create() {
        auto* node = new ClipNode();
        node->init();
        node->autorelease();
        return node;
    }
    // A plain field: writing it notifies nobody, so a new clip can only be noticed from what
    // visit() hands to the renderer.
    Rect clip{0, 0, 640, 960};
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override {
        // The push and the pop must stay paired around the children, or the clip would also cut
        // the siblings drawn afterwards.
        renderer.pushClip(clip);
        Node::visit(renderer, parentTransform);
        renderer.popClip();
    }
};

// Holds a small scene with a clipped sprite, a label and a progress bar, and two offscreen
// renderers of the same size. The Director normally draws to the output; the reference is only
// switched in to produce a full redraw for comparison.
class RedrawPolicyTest : public ::testing::Test {
public:  // the cases below reach the scene through the fixture
    void SetUp() override {
        output = SdlRenderer::createOffscreen(640, 960);
        reference = SdlRenderer::createOffscreen(640, 960);
        // A fatal failure here keeps the test body from running with a missing renderer.
        ASSERT_TRUE(output && reference);
        director = Director::getInstance();
        director->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
        director->setRenderer(output.get());
        // Turned on for this fixture only; TearDown() turns it off again because the Director
        // outlives the test.
        director->setSkipCleanFrames(true);
        scene = Scene::create();
        red = solid(220, 30, 30);
        green = solid(30, 200, 30);

        sprite = Sprite::createWithTexture(red.get());
        sprite->setPosition(160, 700);
        sprite->setScale(4);
        clip = ClipNode::create();
        clip->addChild(sprite);
        scene->addChild(clip);
        label = LabelTTF::create("12", "DejaVu Sans", 40);
        label->setPosition(480, 700);
        scene->addChild(label);
        bar = ProgressTimer::create(Sprite::createWithTexture(green.get()));
        bar->setScaleX(20);
        bar->setPercentage(50);
        bar->setPosition(320, 300);
        scene->addChild(bar);
        director->runWithScene(scene.get());
    }
    // The Director is given plain pointers to renderers that this fixture owns, so it must let go
    // of them before the members are destroyed.
    void TearDown() override {
        director->reset();
        director->setSkipCleanFrames(false);
        director->setRenderer(nullptr);
        director->setFrameSize(Size(640, 960));
    }
    // Steps one frame; whether it was drawn.
    bool stepDrew() {
        // The Director's count of drawn frames tells whether the step drew, so no pixels need to
        // be compared here.
        unsigned long before = director->getDrawnFrames();
        director->stepFrame(1.0f / 60);
        return director->getDrawnFrames() != before;
    }
    // The output against the same scene drawn in full on a second renderer.
    bool outputShowsTheScene() {
        std::vector<uint8_t> shown, full;
        int w = 0, h = 0;
        // The output is read before anything is redrawn; the drawScene() calls below would
        // otherwise repaint it and hide a picture that had gone stale.
        output->readPixels(shown, w, h);
        director->setRenderer(reference.get());
        director->drawScene();
        reference->readPixels(full, w, h);
        director->setRenderer(output.get());
        director->drawScene();  // the output's picture is its own again
        // Two failed reads would both leave empty buffers and compare equal, hence the check that
        // something was read.
        return !shown.empty() && shown == full;
    }

    std::unique_ptr<SdlRenderer> output, reference;
    Director* director = nullptr;
    RefPtr<Scene> scene;
    RefPtr<Texture2D> red, green;
    Sprite* sprite = nullptr;
    ClipNode* clip = nullptr;
    LabelTTF* label = nullptr;
    ProgressTimer* bar = nullptr;
};

}  // namespace

TEST_F(RedrawPolicyTest, EveryVisibleChangeIsDrawnAndAnUnchangedFrameIsNot) {
    // One visible change, with the name that a failure message shows for it.
    struct Case {
        const char* what;
        std::function<void(RedrawPolicyTest&)> change;
    };
    // The cases run in this order on one scene and nothing is undone between them, so each starts
    // from the state the earlier ones left. Some depend on that: "visibility back" needs the
    // sprite hidden by the case before it, and "child removed" needs the child added just before.
    const std::vector<Case> cases = {
        {"position", [](RedrawPolicyTest& t) { t.sprite->setPosition(200, 650); }},
        {"scale", [](RedrawPolicyTest& t) { t.sprite->setScale(3); }},
        {"rotation", [](RedrawPolicyTest& t) { t.sprite->setRotation(30); }},
        {"anchor", [](RedrawPolicyTest& t) { t.sprite->setAnchorPoint(Point(0, 0)); }},
        {"a parent's position", [](RedrawPolicyTest& t) { t.clip->setPosition(10, -40); }},
        {"visibility", [](RedrawPolicyTest& t) { t.sprite->setVisible(false); }},
        {"visibility back", [](RedrawPolicyTest& t) { t.sprite->setVisible(true); }},
        {"opacity", [](RedrawPolicyTest& t) { t.sprite->setOpacity(100); }},
        {"a parent's opacity", [](RedrawPolicyTest& t) { t.clip->setOpacity(180); }},
        {"colour", [](RedrawPolicyTest& t) { t.sprite->setColor(Color3B(255, 255, 0)); }},
        {"flip", [](RedrawPolicyTest& t) { t.sprite->setFlipX(true); }},
        {"texture",
         [](RedrawPolicyTest& t) {
             // The green picture has the same 16 × 16 size as the red one, so the quad stays as it
             // was and only the texture differs.
             t.sprite->setSpriteFrame(SpriteFrame::create(t.green.get(), Rect(0, 0, 16, 16)));
         }},
        {"texture rectangle", [](RedrawPolicyTest& t) { t.sprite->setTextureRect(Rect(0, 0, 8, 16)); }},
        {"z order",
         [](RedrawPolicyTest& t) {
             t.label->setZOrder(-1);
             t.label->setPosition(180, 700);
         }},
        {"child added",
         [](RedrawPolicyTest& t) {
             Sprite* extra = Sprite::createWithTexture(t.red.get());
             extra->setPosition(500, 150);
             // The tag 77 is how the next case finds this child again.
             t.scene->addChild(extra, 0, 77);
         }},
        {"child removed", [](RedrawPolicyTest& t) { t.scene->removeChildByTag(77); }},
        {"text", [](RedrawPolicyTest& t) { t.label->setString("13"); }},
        {"progress", [](RedrawPolicyTest& t) { t.bar->setPercentage(75); }},
        {"clip", [](RedrawPolicyTest& t) { t.clip->clip = Rect(0, 0, 170, 960); }},
        {"clear colour", [](RedrawPolicyTest& t) { t.director->setClearColor(Color4B(0, 0, 60, 255)); }},
    };
    ASSERT_TRUE(stepDrew()) << "the first frame";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // From the second case on, this also shows that the previous change was drawn once and not
        // again, and that the comparison redraw left no change pending.
        EXPECT_FALSE(stepDrew()) << "a frame with nothing changed was drawn";
        c.change(*this);
        EXPECT_TRUE(stepDrew()) << "the change was not drawn";
        // A frame that was drawn could still be wrong; this compares its pixels with those of a
        // full redraw.
        EXPECT_TRUE(outputShowsTheScene());
    }
}

TEST_F(RedrawPolicyTest, ARunningActionDrawsEveryFrameUntilItEnds) {
    ASSERT_TRUE(stepDrew());
    // The action lasts 0.1 s, six frames of 1/60 s, so the twelve steps below outlast it.
    sprite->runAction(MoveBy::create(0.1f, Point(60, 0)));
    int drawn = 0;
    for (int i = 0; i < 12; ++i) drawn += stepDrew();
    // The bound is one below the six frames of movement, which leaves room for a frame that only
    // starts the action.
    EXPECT_GE(drawn, 5);
    EXPECT_TRUE(outputShowsTheScene());
    EXPECT_FALSE(stepDrew()) << "the action has ended: nothing moves";
}

TEST_F(RedrawPolicyTest, ASceneThatLooksTheSameAfterAChangeAndBackIsNotRedrawn) {
    ASSERT_TRUE(stepDrew());
    // Both moves happen between two frames and end at the position set in SetUp(), so the picture
    // equals the last one drawn. A flag raised by the setters alone would fail here.
    sprite->setPosition(300, 300);
    sprite->setPosition(160, 700);
    EXPECT_FALSE(stepDrew());
    sprite->setOpacity(0);
    // Turning transparent does change the picture, since the sprite disappears, so this frame is
    // still drawn.
    EXPECT_TRUE(stepDrew());
    sprite->setOpacity(0);
    sprite->setPosition(10, 10);  // moves while fully transparent: nothing shows
    EXPECT_FALSE(stepDrew());
}

TEST_F(RedrawPolicyTest, AnOutputThatLostItsPictureIsDrawnAgain) {
    ASSERT_TRUE(stepDrew());
    EXPECT_FALSE(stepDrew());
    // The scene is unchanged, so only the invalidation can cause the next draw.
    director->invalidateFrame();
    EXPECT_TRUE(stepDrew());
    // The size is the output's own 640 × 960, so the call itself must bring the redraw, even when
    // the numbers stay the same. One draw settles it, and the frame after is skipped again.
    director->setFrameSize(Size(640, 960));  // a resize: the fit is recomputed
    EXPECT_TRUE(stepDrew());
    EXPECT_FALSE(stepDrew());
}
