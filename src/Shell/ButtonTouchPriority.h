#pragma once
// A layer that swallows every touch it is offered must still let its own buttons answer first, and
// touches reach the lowest priority number first: so its buttons, however deep the layout puts them,
// take a number below the layer's.
#include "engine/scene/Node.h"

// Gives every button anywhere below `root` the touch priority `priority`.
void setTouchPriorityOfButtonsBelow(engine::Node* root, int priority);
