/*
 * Lays out the frames of each animation and each extra picture as labelled thumbnail blocks on one
 * sheet of fixed width. Blocks are measured first and then flowed left to right into lines; the
 * surface is created only after that, because its height follows from the last line. Measuring and
 * painting each work out the thumbnail size and the frames per row with the same formulas, so
 * change both together or frames will spill out of their block.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

constexpr int kSheetWidth = 2400;
constexpr int kMargin = 16;
constexpr int kLabel = 22;

struct Block {
    std::string label;
    std::vector<Surface> frames;
    double scale;
    int w, h;
};

// Needs at least one frame, and takes the first as the size of all. Frames are only ever shrunk.
// Twelve 88-pixel frames at maxSide 100 keep scale 1, fit in one row and give a block 12 × 92 =
// 1104 wide and 22 + 92 = 114 high.
Block makeBlock(const std::string& label, const std::vector<Surface>& frames, int maxSide) {
    Block b{label, frames, 1.0, 0, 0};
    int fw = width(frames[0]), fh = height(frames[0]);
    b.scale = std::min(1.0, double(maxSide) / std::max(fw, fh));
    int tw = int(std::ceil(fw * b.scale)), th = int(std::ceil(fh * b.scale));
    int perRow = std::max(1, std::min<int>(frames.size(), (kSheetWidth - 2 * kMargin) / (tw + 4)));
    int rows = (int(frames.size()) + perRow - 1) / perRow;
    // Nine pixels a character is an estimate of the label's width that keeps neighbouring labels
    // apart.
    b.w = std::max({perRow * (tw + 4), 120, int(label.size()) * 9});
    b.h = kLabel + rows * (th + 4);
    return b;
}

void drawChecker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    setColor(cr, rgb255(58, 50, 78));
    cairo_paint(cr);
    setColor(cr, rgb255(70, 62, 92));
    // Odd rows start 8 pixels further right, which makes the chequer; the clip cuts squares that
    // overrun the rectangle.
    for (double yy = y; yy < y + h; yy += 8)
        for (double xx = x + (int((yy - y) / 8) % 2) * 8; xx < x + w; xx += 16)
            cairo_rectangle(cr, xx, yy, 8, 8);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

Surface contactSheet(const std::vector<Animation>& animations,
                     const std::vector<std::pair<std::string, Surface>>& pictures) {
    std::vector<Block> blocks;
    for (const Animation& a : animations) {
        int maxSide = width(a.frames[0]) > 300 || height(a.frames[0]) > 300 ? 240 : 100;
        blocks.push_back(
            makeBlock(a.name + "  (" + std::to_string(a.frames.size()) + ")", a.frames, maxSide));
    }
    for (const auto& p : pictures) blocks.push_back(makeBlock(p.first, {p.second}, 220));

    // flow the blocks into lines
    struct Placed {
        // Points into `blocks`, which must not grow or move once placing has begun.
        const Block* b;
        int x, y;
    };
    std::vector<Placed> placed;
    int x = kMargin, y = kMargin + 40, lineH = 0;
    for (const Block& b : blocks) {
        if (x + b.w > kSheetWidth - kMargin) {
            x = kMargin;
            y += lineH + 14;
            lineH = 0;
        }
        placed.push_back({&b, x, y});
        x += b.w + 18;
        lineH = std::max(lineH, b.h);
    }
    int sheetH = y + lineH + kMargin;
    Surface sheet = makeSurface(kSheetWidth, sheetH);
    Painter p(sheet);
    cairo_t* cr = p.get();
    setColor(cr, rgb255(30, 26, 42));
    cairo_paint(cr);
    plainText(cr, "Glintfall generated assets", kSheetWidth / 2.0, 28, 26, {1, 1, 1});
    for (const Placed& pl : placed) {
        const Block& b = *pl.b;
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 14);
        setColor(cr, rgb255(230, 220, 255));
        cairo_move_to(cr, pl.x, pl.y + 15);
        cairo_show_text(cr, b.label.c_str());
        int fw = width(b.frames[0]), fh = height(b.frames[0]);
        int tw = int(std::ceil(fw * b.scale)), th = int(std::ceil(fh * b.scale));
        int perRow = std::max(1, std::min<int>(b.frames.size(), (kSheetWidth - 2 * kMargin) / (tw + 4)));
        for (size_t i = 0; i < b.frames.size(); ++i) {
            double fx = pl.x + (i % perRow) * (tw + 4), fy = pl.y + kLabel + (i / perRow) * (th + 4);
            drawChecker(cr, fx, fy, tw, th);
            cairo_save(cr);
            cairo_translate(cr, fx, fy);
            cairo_scale(cr, b.scale, b.scale);
            cairo_set_source_surface(cr, b.frames[i].get(), 0, 0);
            // The filter belongs to the source pattern, so it has to be set after the source is.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    cairo_surface_flush(sheet.get());
    return sheet;
}

}  // namespace assetgen
