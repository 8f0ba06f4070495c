#pragma once
// Every animation the game's tables and code name, grouped by who draws them. Names are the keys of
// the animation cache and must match assets/xml/GlintfallResource.xml.
#include <string>
#include <vector>

#include "Animation.h"

namespace assetgen {

// Per colour: normalcy, blink, prompt, eliminate, wrong, bomb, bombbar; shared: the explosion arm,
// the bar's "bomb" and the prop arrival flash "whit".
std::vector<Animation> gemAnimations();
// The combo skill's fire along the screen's side and bottom edges.
std::vector<Animation> comboAnimations();
// For every prop kind, free and bought: a piece-with-badge loop per colour and the effect.
std::vector<Animation> propAnimations();

// Gem frames are this square size; the piece is centred.
constexpr int kGemFrame = 88;
constexpr double kGemRadius = 32;

}  // namespace assetgen
