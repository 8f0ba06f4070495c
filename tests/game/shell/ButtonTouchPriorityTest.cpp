/*
 * Builds a small tree of a root layer, a nested layer, a plain node and two buttons, sets one
 * priority through setTouchPriorityOfButtonsBelow() and reads back which nodes took it.
 */
#include <gtest/gtest.h>

#include "Shell/ButtonTouchPriority.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/Layer.h"

namespace {

TEST(ButtonTouchPriority, EveryButtonBelowTheRootTakesThePriorityAndNothingElseDoes) {
    engine::RefPtr<engine::Layer> root(engine::Layer::create());
    engine::Layer* panel = engine::Layer::create();
    engine::Node* group = engine::Node::create();
    engine::ControlButton* shallow = engine::ControlButton::create();
    engine::ControlButton* deep = engine::ControlButton::create();
    // Root and panel start from values that differ from each other and from -30, so an overwrite
    // of either one shows in the checks.
    root->setTouchPriority(-10);
    panel->setTouchPriority(-20);
    root->addChild(shallow);
    root->addChild(panel);
    panel->addChild(group);
    group->addChild(deep);

    setTouchPriorityOfButtonsBelow(root.get(), -30);

    EXPECT_EQ(shallow->getTouchPriority(), -30);
    EXPECT_EQ(deep->getTouchPriority(), -30) << "a button that the layout nests deep";
    EXPECT_EQ(panel->getTouchPriority(), -20) << "a layer that is no button keeps its own";
    EXPECT_EQ(root->getTouchPriority(), -10) << "the root is the caller's";
}

}  // namespace
