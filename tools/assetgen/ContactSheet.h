#pragma once
// One picture of every animation's frames with its name, and of every other picture, for review.
#include <string>
#include <utility>
#include <vector>

#include "Animation.h"

namespace assetgen {

Surface contactSheet(const std::vector<Animation>& animations,
                     const std::vector<std::pair<std::string, Surface>>& pictures);

}  // namespace assetgen
