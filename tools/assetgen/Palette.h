#pragma once
// The five piece colours in board order (colour id 0–4) and their names in animation names.
#include <array>

#include "Canvas.h"

namespace assetgen {

constexpr int kColourCount = 5;

struct GemColour {
    const char* name;  // as used in animation and picture names
    Rgb base;
    Rgb light;
    Rgb dark;
};

// Each colour also has its own shape (see GemPainter), so no player depends on hue alone.
inline const std::array<GemColour, kColourCount>& gemColours() {
    static const std::array<GemColour, kColourCount> colours = {{
        {"red", rgb255(232, 38, 62), rgb255(255, 150, 160), rgb255(128, 8, 32)},
        {"green", rgb255(36, 196, 82), rgb255(160, 255, 170), rgb255(8, 100, 40)},
        {"blue", rgb255(36, 118, 240), rgb255(150, 210, 255), rgb255(10, 44, 140)},
        {"yellow", rgb255(255, 196, 24), rgb255(255, 244, 160), rgb255(178, 104, 0)},
        {"purple", rgb255(168, 64, 232), rgb255(226, 170, 255), rgb255(80, 16, 130)},
    }};
    return colours;
}

}  // namespace assetgen
