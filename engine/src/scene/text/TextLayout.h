#pragma once
// Lays out and rasterises a TrueType label's text: lines broken at '\n' and, with a box width, wrapped
// at spaces (or between any two characters of scripts written without spaces, such as Japanese);
// each line cut into runs of one face of the font chain; baselines of the runs of a line aligned.
//
// Layout and rasterising are apart so that a label knows its size at once and draws its pixels only
// when it is first drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/TextAlignment.h"
#include "scene/text/FontChain.h"

namespace engine::text {

struct TextStyle {
    std::string fontName;
    float fontSize = 12;
    // Zero width: no wrapping, as wide as the longest line. Zero height: as high as the lines.
    Size dimensions;
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
};

struct TextRun {
    TTF_Font* face = nullptr;
    std::string utf8;
    int x = 0;  // from the image's left edge
    int y = 0;  // top of the face's ascent, from the image's top edge
};

struct TextLine {
    std::u32string text;
    std::vector<TextRun> runs;
    int width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    int width = 0;  // the image, in pixels (= points)
    int height = 0;
    int pixelSize = 0;  // the runs' faces are drawn at this size
    bool hasFont = false;
};

// Straight RGBA, rows from the top: white where the glyphs are, the coverage in alpha.
struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    uint8_t alphaAt(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
};

TextLayout layoutText(const std::string& utf8, const TextStyle& style);
// Empty image when the layout is empty or has no font.
TextImage renderText(const TextLayout& layout);

// Whether `cp` belongs to a script that breaks lines between any two characters.
bool breaksAnywhere(char32_t cp);

}  // namespace engine::text
