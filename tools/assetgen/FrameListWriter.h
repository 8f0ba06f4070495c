#pragma once
// Writes a frame list (docs/frame-list-format.md): a plain XML property list, no DOCTYPE.
#include <string>

#include "AtlasPacker.h"

namespace assetgen {

std::string frameListXml(const Atlas& atlas, const std::string& textureFileName);

}  // namespace assetgen
