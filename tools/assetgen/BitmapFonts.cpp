/*
 * Renders a set of bitmap fonts from one outline face. For each style, every character is
 * rasterised twice, as its plain shape and as a shape grown by the stroker, and the two are
 * blended with a shadow into one small picture. The pictures are laid in rows on a page, and the
 * page is written as a PNG beside a text description of where each character sits. FreeType's
 * library, face and stroker are shared by all styles, so size and stroke radius must be set again
 * before each style's characters are loaded.
 */
#include "BitmapFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "FontLocator.h"

namespace assetgen {
namespace {

// The outline is a radius, so it widens a character by that much on every side. The fill runs from
// `top` to `bottom`.
struct FontStyle {
    const char* name;  // fonts/<name>.fnt
    int pixelSize;
    int outline;  // pixels
    Rgb top, bottom, outlineColour;
};

// One font per use the layouts have: the round's score, the countdown, the combo counter, the coin
// and life numbers, and the big result numbers.
const FontStyle kFonts[] = {
    {"score", 44, 4, {1, 1, 1}, rgb255(255, 206, 60), rgb255(90, 36, 0)},
    {"countdown", 40, 4, {1, 1, 1}, rgb255(120, 220, 255), rgb255(10, 40, 110)},
    {"combo", 60, 5, rgb255(255, 255, 170), rgb255(255, 110, 20), rgb255(110, 16, 0)},
    {"coin", 32, 3, rgb255(255, 250, 200), rgb255(255, 190, 30), rgb255(100, 50, 0)},
    {"life", 28, 3, {1, 1, 1}, rgb255(255, 150, 170), rgb255(120, 10, 40)},
    {"result", 64, 5, {1, 1, 0.85}, rgb255(255, 180, 40), rgb255(100, 30, 0)},
};

// Coverage from 0 to 255 in rows without padding. `left` is the distance from the pen to the first
// column, `top` the height of the first row above the baseline.
struct Bitmap {
    int w = 0, h = 0, left = 0, top = 0;
    std::vector<uint8_t> a;
    // Zero outside the bitmap, so the blending loop can read shifted positions without checking
    // bounds.
    uint8_t at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : a[y * w + x]; }
};

Bitmap toBitmap(FT_Glyph glyph) {
    Bitmap b;
    FT_Glyph copy = glyph;
    // The last argument of 0 leaves the caller's glyph alive, so `copy` becomes a new object that
    // is freed below. On failure an empty bitmap is returned.
    if (FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, 0) != 0) return b;
    FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(copy);
    b.w = bg->bitmap.width;
    b.h = bg->bitmap.rows;
    b.left = bg->left;
    b.top = bg->top;
    b.a.resize(size_t(b.w) * b.h);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) b.a[y * b.w + x] = bg->bitmap.buffer[y * bg->bitmap.pitch + x];
    FT_Done_Glyph(copy);
    return b;
}

// Blanks such as the space keep a null picture: they take no room on the page but still carry an
// advance.
struct Glyph {
    unsigned codepoint;
    Surface picture;  // may be 0 × 0 for blanks
    int xoffset, yoffset, xadvance;
    int x = 0, y = 0;
};

}  // namespace

// Appends every rendered page to `shown`, even when writing failed. Returns false if the font is
// missing, FreeType cannot open it or a write fails.
bool writeBitmapFonts(OutputTree& out, std::vector<std::pair<std::string, Surface>>& shown) {
    std::string file = findFontFile("DejaVu Sans:bold");
    if (file.empty()) {
        std::fprintf(stderr, "assetgen: no bold sans font found through fontconfig\n");
        return false;
    }
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0) return false;
    FT_Face face;
    if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "assetgen: cannot open %s\n", file.c_str());
        FT_Done_FreeType(lib);
        return false;
    }
    FT_Stroker stroker;
    FT_Stroker_New(lib, &stroker);
    bool ok = true;
    std::vector<unsigned> codepoints;
    for (unsigned c = 32; c < 127; ++c) codepoints.push_back(c);
    codepoints.push_back(0xD7);  // ×, for multipliers

    for (const FontStyle& style : kFonts) {
        FT_Set_Pixel_Sizes(face, 0, style.pixelSize);
        // FreeType measures the radius in 1/64 pixel, so an outline of 4 is passed as 256.
        FT_Stroker_Set(stroker, style.outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // Metrics are in 1/64 pixel as well. The descender is negative below the baseline;
        // shifting before negating rounds its depth up, so -600 becomes 10.
        const int ascender = int(face->size->metrics.ascender >> 6);
        const int descender = int(-(face->size->metrics.descender >> 6));
        // Grows with the outline but is at least 2: outlines of 3, 4 and 5 give 2, 3 and 3.
        const int shadow = std::max(2, style.outline / 2 + 1);
        // Distance from the top of the line to the baseline, with room for the outline above the
        // tallest letters.
        const int base = ascender + style.outline;
        const int lineHeight = ascender + descender + 2 * style.outline + shadow;
        std::vector<Glyph> glyphs;
        for (unsigned cp : codepoints) {
            // Embedded bitmaps are refused because the stroker needs an outline.
            if (FT_Load_Char(face, cp, FT_LOAD_NO_BITMAP) != 0) continue;
            FT_Glyph g;
            if (FT_Get_Glyph(face->glyph, &g) != 0) continue;
            Bitmap fill = toBitmap(g);
            FT_Glyph stroked = g;
            FT_Glyph_Copy(g, &stroked);
            // Takes the outer border, which renders as a solid, larger letter; the fill is later
            // painted over its middle. The stroker replaces the copy and frees the old one, hence
            // the separate copy of `g`.
            FT_Glyph_StrokeBorder(&stroked, stroker, 0, 1);
            Bitmap border = toBitmap(stroked);
            FT_Done_Glyph(stroked);
            FT_Done_Glyph(g);
            Glyph out{cp, nullptr, 0, 0, int(face->glyph->advance.x >> 6) + style.outline};
            if (border.w > 0 && border.h > 0) {
                // The shadow falls straight down, so only the height grows.
                const int w = border.w, h = border.h + shadow;
                Surface s = makeSurface(w, h);
                cairo_surface_flush(s.get());
                unsigned char* data = cairo_image_surface_get_data(s.get());
                const int stride = cairo_image_surface_get_stride(s.get());
                // Position of the fill inside the border bitmap: with fill.left 3 and border.left
                // -1 it starts at column 4.
                const int fx = fill.left - border.left, fy = border.top - fill.top;
                for (int y = 0; y < h; ++y) {
                    // the fill's gradient runs from the cap height down to the baseline
                    double gy = std::clamp((border.top - y - 0.0) / double(ascender), 0.0, 1.0);
                    // border.top - y is the row's height above the baseline. With an ascender of
                    // 40, a row 10 pixels up gives 0.25, a quarter of the way from bottom to top
                    // colour. Rows below the baseline are clamped to the bottom colour.
                    Rgb fc = mix(style.bottom, style.top, gy);
                    for (int x = 0; x < w; ++x) {
                        double sa = border.at(x, y - shadow) / 255.0 * 0.55;
                        double oa = border.at(x, y) / 255.0;
                        double fa = fill.at(x - fx, y - fy) / 255.0;
                        // shadow, then outline, then fill, each "over" the last
                        double r = 0, gg = 0, b = 0, a = sa;
                        // Colours stay multiplied by their alpha, as cairo's ARGB32 expects. The
                        // shadow is black, so it enters through alpha alone: 0.55 under an outline
                        // coverage of 0.5 gives 0.5 + 0.275 = 0.775.
                        auto over = [&](Rgb c, double ca) {
                            r = c.r * ca + r * (1 - ca);
                            gg = c.g * ca + gg * (1 - ca);
                            b = c.b * ca + b * (1 - ca);
                            a = ca + a * (1 - ca);
                        };
                        over(style.outlineColour, oa);
                        over(fc, fa);
                        uint32_t px = (uint32_t(std::lround(a * 255)) << 24) |
                                      (uint32_t(std::lround(r * 255)) << 16) |
                                      (uint32_t(std::lround(gg * 255)) << 8) | uint32_t(std::lround(b * 255));
                        reinterpret_cast<uint32_t*>(data + y * stride)[x] = px;
                    }
                }
                // The pixels were written behind cairo's back, so it must be told before the
                // picture serves as a source.
                cairo_surface_mark_dirty(s.get());
                out.picture = s;
                out.xoffset = border.left;
                // From the top of the line down to the picture: base 45 and border.top 36 give 9.
                out.yoffset = base - border.top;
            }
            glyphs.push_back(out);
        }
        // shelf-pack the glyphs on one page
        const int pageW = style.pixelSize > 48 ? 1024 : 512;
        // One pixel stays free at the page's edge and two between neighbours, so filtering does
        // not mix characters.
        int x = 1, y = 1, shelf = 0;
        for (Glyph& g : glyphs) {
            if (!g.picture) continue;
            int w = width(g.picture), h = height(g.picture);
            // On a page 512 wide, a picture of 32 at x 480 needs 513 and opens a new row below the
            // tallest one of this row.
            if (x + w + 1 > pageW) {
                x = 1;
                y += shelf + 2;
                shelf = 0;
            }
            g.x = x;
            g.y = y;
            x += w + 2;
            shelf = std::max(shelf, h);
        }
        int pageH = 16;
        while (pageH < y + shelf + 1) pageH *= 2;
        // The height doubles from 16 until the last row and its margin fit: 300 rows needed give
        // 512.
        Surface page = makeSurface(pageW, pageH);
        {
            Painter p(page);
            for (const Glyph& g : glyphs) {
                if (!g.picture) continue;
                cairo_set_source_surface(p.get(), g.picture.get(), g.x, g.y);
                cairo_paint(p.get());
            }
        }
        cairo_surface_flush(page.get());
        std::string stem = style.name;
        char line[256];
        std::string fnt;
        std::snprintf(
            line, sizeof line,
            "info face=\"DejaVu Sans Bold\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 "
            "smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 outline=%d\n",
            style.pixelSize, style.outline);
        fnt += line;
        std::snprintf(line, sizeof line,
                      "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", lineHeight, base,
                      pageW, pageH);
        fnt += line;
        fnt += "page id=0 file=\"" + stem + "_0.png\"\n";
        // Blanks are counted too, because they get a line below with zero size.
        fnt += "chars count=" + std::to_string(glyphs.size()) + "\n";
        for (const Glyph& g : glyphs) {
            int w = g.picture ? width(g.picture) : 0, h = g.picture ? height(g.picture) : 0;
            std::snprintf(
                line, sizeof line,
                "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                g.codepoint, g.picture ? g.x : 0, g.picture ? g.y : 0, w, h, g.xoffset, g.yoffset,
                g.xadvance);
            fnt += line;
        }
        fnt += "kernings count=0\n";
        // After the first failed write nothing more is written, but the remaining pages are still
        // rendered.
        ok = ok && out.write("fonts/" + stem + ".fnt", fnt) && out.writePng("fonts/" + stem + "_0.png", page);
        shown.push_back({"fonts/" + stem + "_0.png", page});
    }
    // The stroker and the face belong to the library, so they go first.
    FT_Stroker_Done(stroker);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ok;
}

}  // namespace assetgen
