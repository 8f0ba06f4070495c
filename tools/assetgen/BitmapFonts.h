#pragma once
// Bitmap fonts in the BMFont text format (fonts/<name>.fnt with one page fonts/<name>_0.png),
// rendered with FreeType from the bold sans face: gradient fill, dark outline, drop shadow.
#include <string>
#include <utility>
#include <vector>

#include "OutputTree.h"

namespace assetgen {

bool writeBitmapFonts(OutputTree& out, std::vector<std::pair<std::string, Surface>>& shown);

}  // namespace assetgen
