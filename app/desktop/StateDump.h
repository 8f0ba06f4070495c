#pragma once
// The driver's picture of the game as data: one JSON object with the frame, the scene, the menu
// state, the profile, the round, the board, every visible label and button and the desktop host's
// achievements page. A field whose owner is not on screen (the round outside a round, say) is null;
// adding a field is one line in the table of StateDump.cpp.
#include <nlohmann/json.hpp>

nlohmann::json dumpState();

namespace engine {
class Node;
}
// Whether any of the node's content lies inside the design area (a dialog waiting off stage does not).
bool isOnScreen(engine::Node* node);
