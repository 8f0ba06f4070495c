#pragma once
// The shell's ways into the gameplay, which lives in its own folder: start the round logic for a new
// game scene, build the board, and pause a round on screen when the app returns from the background.
namespace engine {
class Layer;
class Node;
}  // namespace engine

// Initialises the round and gives the round logic's node for the game scene to carry; null when it
// cannot be made.
engine::Node* startRoundLogic();
// Builds the board layer of a round (it has no layout file); null when it cannot be made.
engine::Layer* createBoardLayer();
// Pauses the round shown on screen, if any, under its pause menu (a round whose time is up runs on).
void pauseRoundOnScreen();
