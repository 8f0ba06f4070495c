/*
 * Walks the node tree recursively, giving buttons at every depth the same touch priority but
 * skipping the root itself.
 */
#include "Shell/ButtonTouchPriority.h"

#include "engine/scene/ControlButton.h"

void setTouchPriorityOfButtonsBelow(engine::Node* root, int priority) {
    for (engine::Node* child : root->getChildren()) {
        if (auto* button = dynamic_cast<engine::ControlButton*>(child)) button->setTouchPriority(priority);
        setTouchPriorityOfButtonsBelow(child, priority);
    }
}
