/*
 * Turns a UTF-8 string and a style into runs of glyphs with positions, and those into an RGBA
 * image. layoutText decodes the string, splits it into paragraphs, wraps them when the box has a
 * width, cuts each line into runs by face, and aligns last, because alignment needs the size of
 * the whole text. renderText draws such a layout later, into the alpha channel alone. Both depend
 * on the size a face is set to at that moment: layoutText gets its faces from a chain of the right
 * size, while renderText has to set the size again for each run.
 */
#include "scene/text/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "scene/text/Utf8.h"

namespace engine::text {

namespace {

// Far beyond any screen; a guard against a size or a box from bad data eating the memory.
constexpr int kMaxImageSide = 8192;

// Written as a negated test so that NaN gives 0 too, which layoutText reads as "no box on this
// side". Fractions round up: 100.2 gives 101.
int clampSide(float value) {
    if (!(value > 0)) return 0;
    return std::min(kMaxImageSide, static_cast<int>(std::ceil(value)));
}

// U+3000, the ideographic space, also lies in the first range of breaksAnywhere, so code that
// treats the two differently must test for a space first, as tokenize does.
bool isSpace(char32_t cp) {
    return cp == U' ' || cp == 0x3000;
}

struct Run {
    TTF_Font* face;
    std::u32string text;
};

// Joined together, the runs give the line back, in order. With a Latin and a Japanese face, "A日B"
// becomes three runs.
std::vector<Run> splitRuns(FontChain& chain, const std::u32string& line) {
    std::vector<Run> runs;
    for (char32_t cp : line) {
        // A space stays with the face before it when that face has one, so that "SCORE 1296" is one
        // run and not three.
        TTF_Font* face = isSpace(cp) && !runs.empty() && TTF_GlyphIsProvided32(runs.back().face, cp)
                             ? runs.back().face
                             : chain.faceFor(cp);
        // Happens only with an empty chain; the character is then dropped.
        if (!face) continue;
        if (runs.empty() || runs.back().face != face) runs.push_back({face, {}});
        runs.back().text.push_back(cp);
    }
    return runs;
}

// Text that cannot be measured counts as 0 wide, so layout goes on without it.
int runWidth(TTF_Font* face, const std::string& utf8) {
    int w = 0;
    int h = 0;
    if (utf8.empty() || TTF_SizeUTF8(face, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Adds up run widths just as layoutText does when it places runs, so a line that fits here also
// fits once it is laid out.
int measure(FontChain& chain, const std::u32string& line) {
    int width = 0;
    for (const Run& run : splitRuns(chain, line)) width += runWidth(run.face, encodeUtf8(run.text));
    return width;
}

void trimTrailingSpaces(std::u32string& s) {
    while (!s.empty() && isSpace(s.back())) s.pop_back();
}

// Words keep their trailing spaces so that a line is their concatenation; characters of scripts
// without spaces are words of their own.
std::vector<std::u32string> tokenize(const std::u32string& paragraph) {
    std::vector<std::u32string> tokens;
    bool inSpaces = false;
    // For example, "ab  cd日本" gives "ab  ", "cd", "日" and "本". Spaces at the start of a paragraph
    // form a token of their own.
    for (char32_t cp : paragraph) {
        bool space = isSpace(cp);
        bool alone = !space && breaksAnywhere(cp);
        bool startNew = tokens.empty() || alone || (!space && inSpaces) ||
                        (!space && !tokens.back().empty() && breaksAnywhere(tokens.back().back()));
        if (startNew) tokens.emplace_back();
        tokens.back().push_back(cp);
        inSpaces = space;
    }
    return tokens;
}

// Greedy wrapping: each line takes tokens until the next one does not fit. At least one line is
// appended to `out`, so an empty paragraph still shows as a blank line.
void wrapParagraph(FontChain& chain, const std::u32string& paragraph, int maxWidth,
                   std::vector<std::u32string>& out) {
    std::u32string line;
    // Spaces at the end are left out of the measure: a word whose trailing space alone would pass
    // the edge still fits.
    auto fits = [&](const std::u32string& candidate) {
        std::u32string trimmed = candidate;
        trimTrailingSpaces(trimmed);
        return measure(chain, trimmed) <= maxWidth;
    };
    auto flush = [&]() {
        trimTrailingSpaces(line);
        out.push_back(line);
        line.clear();
    };
    for (const std::u32string& token : tokenize(paragraph)) {
        if (fits(line + token)) {
            line += token;
            continue;
        }
        if (!line.empty()) flush();
        if (fits(token)) {
            line = token;
            continue;
        }
        // A word wider than the box is broken between characters rather than left to overflow.
        for (char32_t cp : token) {
            std::u32string candidate = line;
            candidate.push_back(cp);
            // An empty line takes its character even if that is wider than the box; otherwise
            // narrow boxes would produce blank lines. Spaces may pass the edge since flush trims
            // them.
            if (line.empty() || fits(candidate) || isSpace(cp)) {
                line = candidate;
            } else {
                flush();
                line.push_back(cp);
            }
        }
    }
    // What remains of a broken word stays in `line`, so later tokens can join it; the last line is
    // still pending here.
    trimTrailingSpaces(line);
    out.push_back(line);
}

}  // namespace

bool breaksAnywhere(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) ||  // CJK radicals, kana, CJK symbols, ideographs
           (cp >= 0xAC00 && cp <= 0xD7AF) ||  // Hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility ideographs
           (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full-width forms
           (cp >= 0x20000 && cp <= 0x3FFFF);  // ideograph extensions
}

TextLayout layoutText(const std::string& utf8, const TextStyle& style) {
    TextLayout layout;
    // Rounded to whole pixels and kept in range: 12.5 gives 13, 0 gives 1, 5000 gives 1024.
    int pixelSize = std::clamp(static_cast<int>(std::lround(style.fontSize)), 1, 1024);
    std::shared_ptr<FontChain> chain = FontChain::get(style.fontName, pixelSize);
    TTF_Font* primary = chain->primary();
    layout.hasFont = primary != nullptr;
    layout.pixelSize = pixelSize;
    int boxWidth = clampSide(style.dimensions.width);
    int boxHeight = clampSide(style.dimensions.height);
    // Without text or font the image is just the box, and a side without a box is 0.
    if (!primary || utf8.empty()) {
        layout.width = boxWidth;
        layout.height = boxHeight;
        return layout;
    }

    std::vector<std::u32string> lineTexts;
    std::u32string paragraph;
    auto endParagraph = [&]() {
        if (boxWidth > 0) {
            wrapParagraph(*chain, paragraph, boxWidth, lineTexts);
        } else {
            lineTexts.push_back(paragraph);
        }
        paragraph.clear();
    };
    // Control characters other than newline and tab are dropped, so "\r\n" breaks the line once.
    for (char32_t cp : decodeUtf8(utf8)) {
        if (cp == U'\n') {
            endParagraph();
        } else if (cp == U'\t') {
            paragraph.push_back(U' ');
        } else if (cp >= 0x20 && cp != 0x7F) {
            paragraph.push_back(cp);
        }
    }
    // The last paragraph has no newline to end it. "a\n" therefore gives two lines, the second one
    // empty.
    endParagraph();

    struct Metrics {
        int ascent;
        int height;
    };
    std::vector<Metrics> metrics;
    int textHeight = 0;
    int textWidth = 0;
    for (const std::u32string& text : lineTexts) {
        TextLine line;
        line.text = text;
        std::vector<Run> runs = splitRuns(*chain, text);
        int ascent = 0;
        int descent = 0;
        int skip = 0;
        // SDL_ttf reports the descent as a negative number, hence the sign change.
        auto account = [&](TTF_Font* face) {
            ascent = std::max(ascent, TTF_FontAscent(face));
            descent = std::max(descent, -TTF_FontDescent(face));
            skip = std::max(skip, TTF_FontLineSkip(face));
        };
        // The primary face counts even when no run uses it, which gives blank lines their height.
        account(primary);
        int x = 0;
        for (const Run& run : runs) {
            account(run.face);
            TextRun placed;
            placed.face = run.face;
            placed.utf8 = encodeUtf8(run.text);
            placed.x = x;
            x += runWidth(run.face, placed.utf8);
            line.runs.push_back(std::move(placed));
        }
        line.width = x;
        textWidth = std::max(textWidth, x);
        // Mixed faces can need more than any single line skip: ascents 20 and 16, descents 4 and 9
        // and skips 24 and 25 give max(25, 20 + 9) = 29.
        int height = std::max(skip, ascent + descent);
        metrics.push_back({ascent, height});
        textHeight += height;
        layout.lines.push_back(std::move(line));
    }

    layout.width = boxWidth > 0 ? boxWidth : std::min(textWidth, kMaxImageSide);
    layout.height = boxHeight > 0 ? boxHeight : std::min(textHeight, kMaxImageSide);
    // Text higher than the box gets a negative top: 60 in a box of 40, centred, starts at -10, and
    // renderText clips both ends.
    int top = 0;
    if (style.vAlignment == TextVAlignment::Center) top = (layout.height - textHeight) / 2;
    if (style.vAlignment == TextVAlignment::Bottom) top = layout.height - textHeight;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        TextLine& line = layout.lines[i];
        int left = 0;
        if (style.hAlignment == TextHAlignment::Center) left = (layout.width - line.width) / 2;
        if (style.hAlignment == TextHAlignment::Right) left = layout.width - line.width;
        for (TextRun& run : line.runs) {
            run.x += left;
            // Puts all runs on one baseline: with a line ascent of 20, a face whose ascent is 16
            // starts 4 pixels below the line's top.
            run.y = top + metrics[i].ascent - TTF_FontAscent(run.face);
        }
        top += metrics[i].height;
    }
    return layout;
}

TextImage renderText(const TextLayout& layout) {
    TextImage image;
    if (!layout.hasFont || layout.width <= 0 || layout.height <= 0) return image;
    image.width = layout.width;
    image.height = layout.height;
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    // Colour is white even where nothing is drawn, because the loop below writes only alpha.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;

    const SDL_Color white{255, 255, 255, 255};
    for (const TextLine& line : layout.lines) {
        for (const TextRun& run : line.runs) {
            if (run.utf8.empty()) continue;
            FontChain::useSize(run.face, layout.pixelSize);
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(run.face, run.utf8.c_str(), white);
            if (!rendered) continue;
            // RGBA32 means the byte order R, G, B, A on any machine, so coverage is at byte 3 of
            // each pixel.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(rendered);
            if (!rgba) continue;
            SDL_LockSurface(rgba);
            const auto* src = static_cast<const uint8_t*>(rgba->pixels);
            for (int sy = 0; sy < rgba->h; ++sy) {
                int dy = run.y + sy;
                if (dy < 0 || dy >= image.height) continue;
                for (int sx = 0; sx < rgba->w; ++sx) {
                    int dx = run.x + sx;
                    if (dx < 0 || dx >= image.width) continue;
                    // Rows are `pitch` bytes apart, which may be more than w * 4.
                    unsigned a = src[sy * rgba->pitch + sx * 4 + 3];
                    if (a == 0) continue;
                    // Coverage 128 over 128 gives 128 + 128 * 127 / 255 = 191; the sum cannot pass
                    // 255.
                    uint8_t& out = image.rgba[(static_cast<std::size_t>(dy) * image.width + dx) * 4 + 3];
                    // Runs may overlap by a pixel of side bearing; "over" keeps the darker coverage.
                    out = static_cast<uint8_t>(a + out * (255 - a) / 255);
                }
            }
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
        }
    }
    return image;
}

}  // namespace engine::text
