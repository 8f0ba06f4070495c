#pragma once
// Every picture under img/ and the common dialog frames the layouts and the code name.
#include <string>
#include <utility>
#include <vector>

#include "OutputTree.h"

namespace assetgen {

// Writes the pictures; appends each (name, picture) to `shown` for the contact sheet.
bool writeUiPictures(OutputTree& out, std::vector<std::pair<std::string, Surface>>& shown);

}  // namespace assetgen
