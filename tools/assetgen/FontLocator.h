#pragma once
// Finds an installed font file by fontconfig pattern ("DejaVu Sans:bold").
#include <string>

namespace assetgen {

// The file of the best match, or "" when fontconfig finds nothing.
std::string findFontFile(const std::string& pattern);

}  // namespace assetgen
