#pragma once
// The menu on a clean install with the shipped dialogs of the settings, the daily bonus and the
// version reward, plus ways to press a layout's buttons by their selector names.
#include <string>

#include "../frontend/FrontendFixture.h"
#include "engine/scene/ControlButton.h"

class DialogsFixture : public FrontendFixture {
protected:
    // The first button under `root`, in drawing order, whose layout selector is `selector`.
    static engine::ControlButton* findButton(engine::Node* root, const std::string& selector) {
        if (!root) return nullptr;
        if (auto* button = dynamic_cast<engine::ControlButton*>(root))
            if (button->getSelectorName() == selector) return button;
        for (engine::Node* child : root->getChildren())
            if (engine::ControlButton* found = findButton(child, selector)) return found;
        return nullptr;
    }

    static void press(engine::ControlButton* button) {
        ASSERT_NE(button, nullptr);
        button->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
    }

    static void press(engine::Node* root, const std::string& selector) {
        engine::ControlButton* button = findButton(root, selector);
        ASSERT_NE(button, nullptr) << selector;
        press(button);
    }

    // Simulated wall clock at `epochSeconds` (whole seconds).
    static void setClock(std::int64_t epochSeconds) { engine::Clock::setSimulated(epochSeconds * 1000); }
};
