#pragma once
// Reads the text form of the BMFont descriptor (.fnt): the lines info, common, page, chars, char,
// kernings and kerning; any other line is ignored, as are keys we do not use. The layout of the
// format we read is written up in docs/bitmap-font-format.md.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::text {

struct BMFontGlyph {
    int x = 0;  // in the page, pixels, y from the top
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;  // from the pen to the glyph's left edge
    int yOffset = 0;  // from the line's top down to the glyph's top edge
    int xAdvance = 0;
    int page = 0;
};

struct BMFontData {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    // Page files as the descriptor names them, by page id.
    std::vector<std::string> pages;
    std::unordered_map<char32_t, BMFontGlyph> glyphs;
    std::unordered_map<uint64_t, int> kernings;

    int kerning(char32_t first, char32_t second) const;
    const BMFontGlyph* glyph(char32_t cp) const;
};

// False, with the reason in `error`, when the text is no usable descriptor: no common line, a line
// height that is not positive, no page, a page id out of range, a page without a file.
bool parseBMFont(const std::string& text, BMFontData& out, std::string& error);

}  // namespace engine::text
