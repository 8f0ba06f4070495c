/*
 * Builds a running scene with a touch-claiming layer below one button and drives it with synthetic
 * touches sent straight to the Director's TouchDispatcher. Each button from makeButton records its
 * events in a shared list, so a test taps, then reads the list or the layer's touch counter to
 * learn who got the touch. The cases cover lifts inside and outside, swallowing, disabled and
 * hidden buttons, per-state titles and backgrounds, and handlers that are removed or remove their
 * own button. A test that taps more than once clears the list in between or allows for what is
 * already in it.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "engine/app/Director.h"
#include "engine/app/TouchDispatcher.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// A full-screen layer that claims every touch, standing for what lies under or over a button.
class CatchAllLayer : public Layer {
public:
    // The new layer's own reference is given up to autorelease, so the caller has to add it to a
    // scene to keep it.
    static CatchAllLayer* create(int priority) {
        auto* layer = new CatchAllLayer();
        layer->init();
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Returning true claims the touch. The counter therefore shows which touches got as far as
    // this layer: it stays at 0 when a button swallowed them.
    bool ccTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class ControlButtonTest : public ::testing::Test {
protected:
    // The Director is shared by the whole process, so it is reset before a test builds on it and
    // again in TearDown. The background goes in before the button, which puts it underneath.
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        background = CatchAllLayer::create(0);
        scene->addChild(background);
        button = makeButton("PLAY", Point(320, 480));
        scene->addChild(button);
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    ControlButton* makeButton(const std::string& title, Point position) {
        SpriteFrame* frame = SpriteFrame::create(widgets_test::solidTexture(30, 30), Rect(0, 0, 30, 30));
        ControlButton* b =
            ControlButton::create(title, "DejaVu Sans", 30, Scale9Sprite::createWithSpriteFrame(frame));
        b->setPreferredSize(Size(200, 100));  // spans (220..420, 430..530) at this position
        b->setPosition(position);
        // The button is its own target, which lets a test unbind the recorder later by passing the
        // button. The handler captures the fixture, so it must not fire once the fixture is gone.
        b->addTargetWithActionForControlEvents(
            b,
            [this](Ref* sender, ControlEvent event) {
                events.push_back({sender, event});
            },
            ControlEvent::TouchDown | ControlEvent::TouchUpInside | ControlEvent::TouchUpOutside |
                ControlEvent::TouchCancel);
        return b;
    }
    TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }
    // The finger jumps straight to the end point and lifts there, so a drag off the button is a
    // press at p and a lift at end. Touch id 1 can be used again because each tap ends its touch.
    void tap(Point p, Point end) {
        touches()->touchBegan(1, p);
        touches()->touchMoved(1, end);
        touches()->touchEnded(1, end);
    }
    int count(ControlEvent event) const {
        int n = 0;
        for (const auto& e : events) n += e.second == event;
        return n;
    }

    Scene* scene = nullptr;
    CatchAllLayer* background = nullptr;
    ControlButton* button = nullptr;
    std::vector<std::pair<Ref*, ControlEvent>> events;
};

}  // namespace

TEST_F(ControlButtonTest, TouchUpInsideFiresOnlyForAnEndInsideWithTheButtonAsSender) {
    tap(Point(320, 480), Point(330, 490));
    ASSERT_EQ(count(ControlEvent::TouchUpInside), 1);
    EXPECT_EQ(events.front(), std::make_pair(static_cast<Ref*>(button), ControlEvent::TouchDown));
    EXPECT_EQ(events.back().first, button);

    events.clear();
    // (600, 900) lies beyond the 220..420 by 430..530 area, so the lift counts as outside although
    // the press was claimed.
    tap(Point(320, 480), Point(600, 900));  // dragged off before lifting
    EXPECT_EQ(count(ControlEvent::TouchUpInside), 0);
    EXPECT_EQ(count(ControlEvent::TouchUpOutside), 1);

    events.clear();
    // A button only follows a touch that began on it, so ending over its centre is not enough.
    tap(Point(100, 100), Point(320, 480));  // began outside, ended over the button
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlButtonTest, ClaimedTouchesAreSwallowedAndOthersPassToLayersBelow) {
    tap(Point(320, 480), Point(320, 480));
    EXPECT_EQ(background->began, 0);
    tap(Point(50, 50), Point(50, 50));
    EXPECT_EQ(background->began, 1);
}

TEST_F(ControlButtonTest, DisabledOrHiddenButtonsLetTouchesThrough) {
    button->setEnabled(false);
    EXPECT_EQ(button->getState(), ControlState::Disabled);
    tap(Point(320, 480), Point(320, 480));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(background->began, 1);

    button->setEnabled(true);
    auto* holder = Node::create();
    scene->addChild(holder);
    // No cleanup is asked for, because the same button goes on under the holder and its handlers
    // must still report the last tap.
    button->removeFromParentAndCleanup(false);
    holder->addChild(button);
    holder->setVisible(false);  // a hidden ancestor hides the button
    tap(Point(320, 480), Point(320, 480));
    EXPECT_TRUE(events.empty());
    holder->setVisible(true);
    tap(Point(320, 480), Point(320, 480));
    EXPECT_EQ(count(ControlEvent::TouchUpInside), 1);
}

TEST_F(ControlButtonTest, PressHighlightsAndZoomsAndDisablingMidPressCancels) {
    button->setScale(0.5f);
    touches()->touchBegan(1, Point(320, 480));
    EXPECT_TRUE(button->isHighlighted());
    // The press zoom multiplies the scale the button already had: 0.5 × 1.1 = 0.55.
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.55f);
    // Disabling during a press ends it at once: the scale returns to 0.5 and TouchCancel is sent.
    // The later lift then finds no press to complete.
    button->setEnabled(false);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.5f);
    touches()->touchEnded(1, Point(320, 480));
    EXPECT_EQ(count(ControlEvent::TouchUpInside), 0);
    EXPECT_EQ(count(ControlEvent::TouchCancel), 1);
    EXPECT_FALSE(button->isPushed());
}

TEST_F(ControlButtonTest, ATitleFallsBackToTheNormalOneAndFollowsTheState) {
    EXPECT_EQ(button->getTitleForState(ControlState::Highlighted), "PLAY");
    EXPECT_EQ(button->getTitleForState(ControlState::Disabled), "PLAY");
    button->setTitleForState("WAIT", ControlState::Disabled);
    button->setTitleColorForState(Color3B(90, 90, 90), ControlState::Disabled);
    // Setting the title of another state leaves the shown one alone until the button enters that
    // state.
    EXPECT_EQ(button->getCurrentTitle(), "PLAY");
    button->setEnabled(false);
    EXPECT_EQ(button->getCurrentTitle(), "WAIT");
    EXPECT_EQ(button->getTitleLabel()->getString(), "WAIT");
    EXPECT_EQ(button->getTitleLabel()->getColor(), Color3B(90, 90, 90));
    button->setEnabled(true);
    EXPECT_EQ(button->getTitleLabel()->getString(), "PLAY");
    EXPECT_EQ(button->getTitleLabel()->getColor(), Color3B::WHITE);
    // The title sits at the centre of the button.
    EXPECT_EQ(button->getTitleLabel()->getPosition(), Point(100, 50));
}

TEST_F(ControlButtonTest, TheStatesBackgroundIsShownAtTheButtonsSize) {
    SpriteFrame* frame = SpriteFrame::create(widgets_test::solidTexture(20, 20), Rect(0, 0, 20, 20));
    Scale9Sprite* lit = Scale9Sprite::createWithSpriteFrame(frame);
    button->setBackgroundSpriteForState(lit, ControlState::Highlighted);
    Scale9Sprite* normal = button->getBackgroundSpriteForState(ControlState::Normal);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(lit->isVisible());
    button->setHighlighted(true);
    EXPECT_TRUE(lit->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // The 20 × 20 frame is stretched to the button's preferred size.
    EXPECT_EQ(lit->getPreferredSize(), Size(200, 100));
    // Disabled has no background of its own, so the normal sprite is returned.
    EXPECT_EQ(button->getBackgroundSpriteForState(ControlState::Disabled), normal);
}

TEST_F(ControlButtonTest, ADialogOnTopAnswersFirstAndAHandlerMayRemoveItsButton) {
    // Opened later, on top: its button registers after the first one and answers first.
    ControlButton* top = makeButton("OK", Point(320, 480));
    // One lift runs both handlers: the recorder from makeButton notes the event, and this one
    // takes the button out of the scene while that event is still being delivered.
    top->addTargetWithActionForControlEvents(
        top, [](Ref* sender, ControlEvent) { static_cast<Node*>(sender)->removeFromParent(); },
        ControlEvent::TouchUpInside);
    scene->addChild(top);
    tap(Point(320, 480), Point(320, 480));
    ASSERT_EQ(count(ControlEvent::TouchUpInside), 1);
    EXPECT_EQ(events.back().first, top);
    EXPECT_EQ(top->getParent(), nullptr);

    events.clear();
    tap(Point(320, 480), Point(320, 480));
    ASSERT_EQ(count(ControlEvent::TouchUpInside), 1);
    EXPECT_EQ(events.back().first, button);
}

TEST_F(ControlButtonTest, RemovedTargetsGetNoMoreEvents) {
    // Only TouchUpInside is taken from the four events the handler was bound to, so TouchDown is
    // still recorded.
    button->removeTargetWithActionForControlEvents(button, ControlEvent::TouchUpInside);
    tap(Point(320, 480), Point(320, 480));
    EXPECT_EQ(count(ControlEvent::TouchDown), 1);
    EXPECT_EQ(count(ControlEvent::TouchUpInside), 0);
    // A null target matches whatever target is bound to the event. With TouchDown gone too, a
    // plain tap has nothing left to report.
    button->removeTargetWithActionForControlEvents(nullptr, ControlEvent::TouchDown);
    events.clear();
    tap(Point(320, 480), Point(320, 480));
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlButtonTest, KeepsTheSelectorNameItWasBoundBy) {
    button->setSelectorName("BtnPalyGame");
    EXPECT_EQ(button->getSelectorName(), "BtnPalyGame");
}
