#pragma once
// PNG bytes of a cairo surface, written for the game's decoder rather than for the smallest file.
#include <string>

#include "Canvas.h"

namespace assetgen {

// The surface's pixels as cairo encodes them (RGB when opaque, else RGBA, colours un-premultiplied),
// with every row stored unfiltered. Empty (and a message) when the encoding fails.
std::string encodePng(const Surface& surface);

}  // namespace assetgen
