// The interface pictures. Sections: common dialog frames · in-round display · backdrops · main menu
// and rank list · settings · shops · daily bonus · tutorial · celebrations · achievement icons.
#include "UiPictures.h"

#include <cmath>
#include <functional>

#include "AtlasPacker.h"
#include "EffectPainter.h"
#include "FrameListWriter.h"
#include "GemPainter.h"
#include "LocalisedPictures.h"
#include "Palette.h"
#include "PropPainter.h"
#include "RewardCatalogue.h"
#include "UiPainter.h"

namespace assetgen {
namespace {

using Draw = std::function<void(cairo_t*, double w, double h)>;

// Turns a Draw into a finished picture file. It holds only references to the output tree and the
// list of shown pictures, so both must outlive it; writeUiPictures keeps one instance as a local
// and passes it nothing but its own arguments.
class Pictures {
public:
    Pictures(OutputTree& out, std::vector<std::pair<std::string, Surface>>& shown)
        : m_out(out), m_shown(shown) {}

    // Runs the Draw on a new surface of w x h pixels and hands back the result without writing or
    // recording it. The common dialog frames call it directly because they need the surface for
    // the atlas as well as for a file.
    Surface make(int w, int h, const Draw& draw) {
        Surface s = makeSurface(w, h);
        {
            // The inner scope ends the Painter before the flush and the return, so the surface is
            // handed on only when nothing is drawing on it any more.
            Painter p(s);
            draw(p.get(), w, h);
        }
        cairo_surface_flush(s.get());
        return s;
    }
    bool add(const std::string& path, int w, int h, const Draw& draw) {
        // The picture joins the shown list before it is written, so a failed write still leaves
        // its entry there. writeLanguageVersions gets the same size and Draw, and is skipped when
        // the main file could not be written.
        Surface s = make(w, h, draw);
        m_shown.push_back({path, s});
        return m_out.writePng(path, s) && writeLanguageVersions(m_out, path, w, h, draw);
    }
    // A button picture and its highlighted twin, "<stem>.png" and "<stem>_highlight.png".
    bool addButton(const std::string& stem, int w, int h,
                   const std::function<void(cairo_t*, double, double, bool)>& draw) {
        // The stem carries the folder but no extension. Both pictures come from one drawing
        // function and differ only in its last argument, so their size and layout stay in step. If
        // the normal picture fails, the highlighted one is not attempted.
        return add(stem + ".png", w, h,
                   [&](cairo_t* cr, double ww, double hh) { draw(cr, ww, hh, false); }) &&
               add(stem + "_highlight.png", w, h,
                   [&](cairo_t* cr, double ww, double hh) { draw(cr, ww, hh, true); });
    }

private:
    OutputTree& m_out;
    std::vector<std::pair<std::string, Surface>>& m_shown;
};

const Rgb kGold = rgb255(255, 196, 40);
// These three dress both the dialog background and img_bg_panel.png, and the rim colour also edges
// the bar frames, the board, the top bar, the avatar and the score panel. A change here therefore
// reaches many pictures.
const Rgb kPanelTop = rgb255(92, 60, 170), kPanelBottom = rgb255(52, 30, 110),
          kPanelRim = rgb255(250, 190, 60);
const Rgb kGreen = rgb255(60, 190, 60), kBlue = rgb255(40, 130, 230), kRed = rgb255(225, 50, 60),
          kOrange = rgb255(250, 140, 20), kPurple = rgb255(150, 70, 220), kGrey = rgb255(140, 138, 150);
const Rgb kInk = rgb255(40, 20, 60), kWhite = {1, 1, 1};

void title(cairo_t* cr, const std::string& text, double cx, double cy, double size) {
    // The outline grows with the text: size 100 gets an outline of 8, size 92 one of 7.36.
    outlinedText(cr, text, cx, cy, size, {1, 1, 0.85}, kGold, rgb255(90, 30, 0), size * 0.08);
}

// ---- common dialog frames (also packed into plist/ui_common.plist as sprite frames) ----

Draw dialogBackground() {
    // The content well leaves 34 points at each side, 110 at the top and 90 at the bottom. In the
    // 560 x 720 picture it spans x 34 to 526 and y 110 to 630.
    return [](cairo_t* cr, double w, double h) {
        drawPanel(cr, 4, 4, w - 8, h - 8, 40, kPanelTop, kPanelBottom, kPanelRim, 14);
        // a lighter inner well for the dialog's content
        roundedRect(cr, 34, 110, w - 68, h - 200, 26);
        setColor(cr, rgb255(255, 255, 255), 0.10);
        // fill_preserve keeps the path for the stroke below; a plain cairo_fill would clear it and
        // the edge would not be drawn. The same pairing recurs wherever a shape here has both a
        // fill and a rim.
        cairo_fill_preserve(cr);
        setColor(cr, rgb255(20, 10, 50), 0.35);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        Random rnd(5);
        // The sparkles' centres keep to y 30 to 100, the strip above the well, which starts at
        // 110, so none is centred over the dialog's content.
        for (int i = 0; i < 10; ++i)
            drawSparkle(cr, rnd.range(40, w - 40), rnd.range(30, 100), rnd.range(3, 6), 0.5);
    };
}

// The tails are painted first and the ribbon's body over them. In the 440 x 100 picture the left
// tail covers x 4 to 74 and the body starts at 50, so the last 24 points of the tail lie hidden
// behind it. Swapping the order would show the tails' straight inner ends.
Draw dialogTitleBar() {
    return [](cairo_t* cr, double w, double h) {
        // a ribbon with folded tails
        for (int s = -1; s <= 1; s += 2) {
            // s is -1 for the left tail and 1 for the right, and subtracting s times a distance
            // always moves inwards. At width 440 the left tail runs from 4 to 74 with its notch at
            // 26, the right one from 436 to 366 with its notch at 414. The notch height, 0.61, is
            // halfway between 0.3 and 0.92.
            double x0 = s < 0 ? 4 : w - 4;
            cairo_new_path(cr);
            cairo_move_to(cr, x0, h * 0.3);
            cairo_line_to(cr, x0 - s * 70, h * 0.3);
            cairo_line_to(cr, x0 - s * 70, h * 0.92);
            cairo_line_to(cr, x0, h * 0.92);
            cairo_line_to(cr, x0 - s * 22, h * 0.61);
            cairo_close_path(cr);
            setColor(cr, rgb255(170, 30, 60));
            cairo_fill(cr);
        }
        roundedRect(cr, 50, 6, w - 100, h - 22, 18);
        // The gradient runs between the body's own top and bottom, 6 and 6 + (h - 22) = h - 16, so
        // the first and last stops fall exactly on its edges.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 6, 0, h - 16);
        addStop(g, 0, rgb255(255, 110, 130));
        addStop(g, 0.5, rgb255(230, 50, 80));
        addStop(g, 1, rgb255(170, 20, 60));
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        // The context holds its own reference to the pattern once it is the source, so this only
        // gives up ours. Without it each drawing would leak a pattern.
        cairo_pattern_destroy(g);
        setColor(cr, rgb255(110, 10, 40));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        roundedRect(cr, 62, 12, w - 124, (h - 22) * 0.38, 12);
        setColor(cr, kWhite, 0.3);
        cairo_fill(cr);
        for (int s = -1; s <= 1; s += 2) drawStar(cr, w / 2 + s * (w / 2 - 80), h / 2 - 8, 12, kGold);
    };
}

// ---- the board's backdrop: the cells sit at (36, 165) in y-up design points ----

Draw gameBackdrop() {
    return [](cairo_t* cr, double w, double h) {
        drawBackdrop(cr, w, h, rgb255(24, 16, 64), rgb255(70, 30, 110), 77);
        // Cairo counts y downwards while the board counts it upwards, so the grid's top edge is
        // the height less the bottom margin and eight rows: 960 - 165 - 648 = 147. The cells then
        // cover x 36 to 603 and y 147 to 795, which leaves the 165 points below them. These
        // figures have to follow the board's layout.
        const double cell = 81, left = 36, top = h - 165 - 8 * cell;
        // Its rim ends 6 points from the cells: the board shows its pieces only inside that.
        drawPanel(cr, left - 16, top - 16, 7 * cell + 32, 8 * cell + 36, 28, rgb255(40, 26, 90),
                  rgb255(30, 18, 70), kPanelRim, 10);
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 8; ++r) {
                // Each tile is inset by 2 points on every side, so it is 77 wide in its 81-point
                // cell and neighbours stand 4 points apart. The parity of column plus row gives
                // the chequered shading.
                roundedRect(cr, left + c * cell + 2, top + r * cell + 2, cell - 4, cell - 4, 10);
                setColor(cr, (c + r) % 2 ? rgb255(70, 56, 140) : rgb255(58, 44, 120), 0.9);
                cairo_fill(cr);
            }
        // the display's band at the top
        drawPanel(cr, 8, 8, w - 16, 120, 24, rgb255(80, 50, 160), rgb255(50, 28, 110), kPanelRim, 8);
    };
}

// The colour is captured by value because the returned function runs after this one has ended. The
// same holds for the other functions here that return a Draw built from their arguments.
Draw bar(Rgb c) {
    return [c](cairo_t* cr, double w, double h) {
        roundedRect(cr, 0, 0, w, h, h / 2);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
        addStop(g, 0, lighten(c, 0.5));
        addStop(g, 0.45, c);
        addStop(g, 1, darken(c, 0.3));
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // The gloss is shortened by 0.4 of the height at each end so that it stays clear of the
        // round caps. A bar must be wider than 0.8 of its height for this strip to have any width;
        // at 300 x 26 it is 279.2 wide.
        roundedRect(cr, h * 0.4, 2, w - h * 0.8, h * 0.32, h * 0.16);
        setColor(cr, kWhite, 0.45);
        cairo_fill(cr);
        // diagonal stripes make the fill read as moving
        cairo_save(cr);
        // The fill has used up the earlier path, so the outline is laid again as the clip. It
        // keeps the stripes inside the round ends, and the restore after the loop lifts it.
        roundedRect(cr, 0, 0, w, h, h / 2);
        cairo_clip(cr);
        // Stripes are half a bar height wide, lean by another half and repeat every 1.2 heights.
        // At height 26 the first starts at -26 and ends at 0, just off the bar; the second starts
        // at 5.2, with its foot reaching 18.2 and its top 31.2.
        for (double x = -h; x < w; x += h * 1.2) {
            cairo_new_path(cr);
            cairo_move_to(cr, x, h);
            cairo_line_to(cr, x + h * 0.5, h);
            cairo_line_to(cr, x + h, 0);
            cairo_line_to(cr, x + h * 0.5, 0);
            cairo_close_path(cr);
            setColor(cr, kWhite, 0.12);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    };
}

// The pictures made with this frame are 16 points wider and 14 taller than their bars: 316 x 40
// for 300 x 26, 516 x 40 for 500 x 26, 256 x 38 for 240 x 24. A centred bar thus has 8 points of
// frame at each end and 7 above and below. Resize both together.
Draw barFrame() {
    return [](cairo_t* cr, double w, double h) {
        roundedRect(cr, 1, 1, w - 2, h - 2, h / 2);
        setColor(cr, rgb255(20, 10, 40), 0.85);
        cairo_fill_preserve(cr);
        setColor(cr, kPanelRim);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    };
}

Draw banner(const std::string& text, double size, Rgb top, Rgb bottom, Rgb outline) {
    return [=](cairo_t* cr, double w, double h) {
        // The rays come first so that the text lies over them. Their radius follows the width
        // alone: in a 420 x 150 picture it is 210 while half the height is 75, so the picture's
        // upper and lower edges cut them off.
        drawRays(cr, w / 2, h / 2, w * 0.5, 16, {1, 1, 0.8}, 0.25);
        outlinedText(cr, text, w / 2, h / 2, size, top, bottom, outline, size * 0.09);
    };
}

// The icon function receives the button's radius and scales itself by it, so one function suits
// several button sizes. An 84 x 84 button has a radius of 39 and its icon at y 40; when lit the
// icon drops 3 points to 43, along with the pushed-down face.
Draw iconButton(Rgb base, const std::function<void(cairo_t*, double, double, double)>& icon, bool lit) {
    return [=](cairo_t* cr, double w, double h) {
        double r = std::min(w, h) / 2 - 3;
        drawRoundButton(cr, w / 2, h / 2, r, base, lit);
        icon(cr, w / 2, h / 2 - 2 + (lit ? 3 : 0), r);
    };
}

Draw helpPage(int page) {
    return [page](cairo_t* cr, double w, double h) {
        drawPanel(cr, 0, 0, w, h, 30, rgb255(60, 40, 130), rgb255(36, 22, 90), kPanelRim, 8);
        GemPose pose;
        if (page == 0) {  // tap a group of three
            const int grid[4][4] = {{0, 1, 2, 3}, {4, 2, 2, 1}, {3, 0, 2, 4}, {1, 4, 0, 3}};
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    // Gems stand 86 points apart, starting at (80, 75). The tap rings below repeat
                    // this sum for column 2, row 1 and land on (252, 161), so a change of spacing
                    // or origin has to be made there too.
                    double x = 80 + c * 86, y = 75 + r * 86;
                    bool hit = grid[r][c] == 2 && !(r == 0 && c == 2);
                    if (hit) radialGlow(cr, x, y, 48, {1, 1, 0.7}, 0.7);
                    // Each gem gets its own copy of the pose, so the glow set for one cannot carry
                    // over to the next.
                    GemPose p = pose;
                    p.glow = hit ? 0.4 : 0;
                    drawGem(cr, grid[r][c], x, y, 30, p);
                }
            // the finger's tap
            ring(cr, 80 + 2 * 86, 75 + 1 * 86, 26, 5, kWhite, 0.9);
            ring(cr, 80 + 2 * 86, 75 + 1 * 86, 38, 3, kWhite, 0.5);
        } else if (page == 1) {  // chains and the fire ring
            for (int i = 0; i < 5; ++i) drawGem(cr, i, 60 + i * 75, 110 + (i % 2) * 30, 28, pose);
            outlinedText(cr, "10 COMBO!", w / 2, 250, 54, {1, 1, 0.7}, kOrange, rgb255(110, 20, 0), 5);
            cairo_save(cr);
            // Adding the colours makes the flames brighter where they overlap. The save and
            // restore around them keep this operator from affecting later drawing on the same
            // context.
            cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
            for (int i = 0; i < 9; ++i)
                flameTongue(cr, 30 + i * 45, h - 20, 70 + 25 * std::sin(i * 1.7), 44, 0, 0.6, 0.9);
            cairo_restore(cr);
        } else if (page == 2) {  // the bar drops a bomb: row and column cleared
            cairo_save(cr);
            // The origin moves to the crossing point first and the axes turn afterwards, so the
            // beam drawn at (0, 0) pivots about that point. In the opposite order the offset
            // itself would be turned and the beam would land elsewhere. The second beam uses the
            // same centre without the turn, which makes the cross.
            cairo_translate(cr, w / 2, h / 2 + 10);
            cairo_rotate(cr, kPi / 2);
            fireBeam(cr, 0, 0, 380, 60, 0.3, 0.9);
            cairo_restore(cr);
            fireBeam(cr, w / 2, h / 2 + 10, 380, 60, 0.6, 0.9);
            drawBomb(cr, w / 2 - 2, h / 2 + 18, 44, -1, 0.2, 1);
            cairo_save(cr);
            // Moving the origin lets the small bar be laid out from zero. Its fill is 170 wide
            // where 3-point margins would allow 194, so it shows a bar about 88 percent full.
            cairo_translate(cr, 40, 30);
            roundedRect(cr, 0, 0, 200, 26, 13);
            setColor(cr, rgb255(20, 10, 40), 0.8);
            cairo_fill(cr);
            roundedRect(cr, 3, 3, 170, 20, 10);
            setColor(cr, kOrange);
            cairo_fill(cr);
            cairo_restore(cr);
        } else {  // props on pieces: the layout puts the shop's prop pictures on these gems
            // The remainder of i by 2 picks the column and the quotient the row: gem 3 (i = 2)
            // goes to (110, 310) and gem 4 to (310, 310). The layout's prop pictures must be
            // placed on these same centres.
            for (int i = 0; i < 4; ++i) {
                double x = 110 + (i % 2) * 200, y = 110 + (i / 2) * 200;
                drawGem(cr, i + 1, x, y, 52, pose);
            }
        }
    };
}

// Adds one zero below ten, so 4 gives "04" and 12 stays "12". It expects numbers from 0 up; its
// caller passes 1 to 4.
std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

// Returns true only when everything was written. Since each step begins with `ok &&`, the first
// failure skips the later adds, and their pictures are missing from the shown list as well. New
// steps should keep that form, or a later success would hide an earlier failure.
bool writeUiPictures(OutputTree& out, std::vector<std::pair<std::string, Surface>>& shown) {
    Pictures pics(out, shown);
    bool ok = true;

    // ---- common dialog frames: files under img/ui/ and sprite frames of plist/ui_common.plist ----
    struct Common {
        // The name serves three times: as the file name under img/ui/, as the sprite frame's name
        // in the atlas and as the label in the shown list. Renaming one here changes what the
        // layouts must ask for in both places.
        const char* name;
        int w, h;
        Draw draw;
    };
    std::vector<Common> common = {
        {"img_bg_common_dialog.png", 560, 720, dialogBackground()},
        {"img_bg_dialog_title.png", 440, 100, dialogTitleBar()},
        {"img_btn_common_dialog_close.png", 76, 75,
         iconButton(
             kRed, [](cairo_t* cr, double x, double y, double r) { drawCross(cr, x, y, r * 0.8, kWhite); },
             false)},
        {"img_btn_common_big.png", 306, 120,
         [](cairo_t* cr, double w, double h) { drawButton(cr, 2, 2, w - 4, h - 4, kGreen, false); }},
        {"img_btn_common_big_highlight.png", 306, 120,
         [](cairo_t* cr, double w, double h) { drawButton(cr, 2, 2, w - 4, h - 4, kGreen, true); }},
    };
    AtlasPacker commonAtlas(1024);
    for (const Common& c : common) {
        // One surface feeds the file, the shown list and the atlas, so the loose picture and its
        // sprite frame match. These pictures bypass Pictures::add: no language versions are
        // requested for them, and the shown list gets the bare name instead of a path.
        Surface s = pics.make(c.w, c.h, c.draw);
        shown.push_back({c.name, s});
        ok = ok && out.writePng(std::string("img/ui/") + c.name, s);
        commonAtlas.add(c.name, s);
    }
    {
        Atlas atlas;
        std::string error;
        // Packing has to wait until the loop has added all the frames. A failed pack leaves the
        // function at once, so none of the pictures below are made, whereas a failed write only
        // clears ok.
        if (!commonAtlas.pack(atlas, error)) return false;
        // The frame list names its picture without a folder, as the two files lie side by side in
        // plist/. The list is written only after the picture has been, so a failed picture is not
        // followed by a list that refers to it.
        ok = ok && out.writePng("plist/ui_common.png", atlas.picture) &&
             out.write("plist/ui_common.plist", frameListXml(atlas, "ui_common.png"));
    }
    // further buttons in the same style for the layouts
    const std::pair<const char*, Rgb> buttonColours[] = {
        {"green", kGreen}, {"blue", kBlue},     {"orange", kOrange},
        {"red", kRed},     {"purple", kPurple}, {"grey", kGrey}};  // grey: a button that takes no press now
    for (const auto& bc : buttonColours) {
        // A copy of the colour, so the lambdas can capture it by value instead of the loop's
        // reference. Six colours in two sizes, each plain and highlighted, give 24 files.
        Rgb c = bc.second;
        ok = ok && pics.addButton(std::string("img/ui/img_btn_big_") + bc.first, 306, 120,
                                  [c](cairo_t* cr, double w, double h, bool lit) {
                                      drawButton(cr, 2, 2, w - 4, h - 4, c, lit);
                                  });
        ok = ok && pics.addButton(std::string("img/ui/img_btn_small_") + bc.first, 180, 84,
                                  [c](cairo_t* cr, double w, double h, bool lit) {
                                      drawButton(cr, 2, 2, w - 4, h - 4, c, lit);
                                  });
    }
    ok = ok && pics.add("img/ui/img_bg_panel.png", 520, 300, [](cairo_t* cr, double w, double h) {
        drawPanel(cr, 2, 2, w - 4, h - 4, 28, kPanelTop, kPanelBottom, kPanelRim, 10);
    });
    ok = ok && pics.add("img/ui/img_bg_panel_inner.png", 480, 120, [](cairo_t* cr, double w, double h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, 22);
        setColor(cr, rgb255(20, 10, 50), 0.45);
        cairo_fill_preserve(cr);
        setColor(cr, kWhite, 0.25);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    ok = ok && pics.add("img/ui/img_bg_dim.png", 64, 64, [](cairo_t* cr, double, double) {
        // A single flat colour with no edge or gradient, so the small picture can be stretched
        // over any area without a visible change.
        setColor(cr, {0, 0, 0}, 0.6);
        cairo_paint(cr);
    });

    // ---- in-round display ----
    ok = ok && pics.add("img/game/img_bg_game.jpg", 640, 960, gameBackdrop());
    ok = ok && pics.add("img/ui/img_hit_count_bar.png", 300, 26, bar(kOrange));
    ok = ok && pics.add("img/ui/img_hit_count_bar_bg.png", 316, 40, barFrame());
    ok = ok && pics.add("img/ui/img_countdown_bar_green.png", 500, 26, bar(rgb255(70, 210, 70)));
    ok = ok && pics.add("img/ui/img_countdown_bar_orange.png", 500, 26, bar(rgb255(255, 150, 20)));
    ok = ok && pics.add("img/ui/img_countdown_bar_red.png", 500, 26, bar(rgb255(235, 40, 40)));
    ok = ok && pics.add("img/ui/img_countdown_bar_bg.png", 516, 40, barFrame());
    ok = ok && pics.add("img/ui/img_score_panel.png", 280, 76, [](cairo_t* cr, double w, double h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, 30);
        setColor(cr, rgb255(20, 10, 50), 0.6);
        cairo_fill_preserve(cr);
        setColor(cr, kPanelRim);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    ok = ok && pics.add("img/ui/img_clock.png", 64, 64, [](cairo_t* cr, double w, double h) {
        drawClockIcon(cr, w / 2, h / 2 + 3, 24, 0.1, false);
    });
    for (int lit = 0; lit < 2; ++lit) {
        // The two suffixes are those of addButton, written out by hand because iconButton needs to
        // know `lit` when it is built, not when it draws.
        std::string sfx = lit ? "_highlight.png" : ".png";
        ok = ok && pics.add("img/ui/img_btn_pause" + sfx, 84, 84,
                            iconButton(
                                kBlue,
                                [](cairo_t* cr, double x, double y, double r) {
                                    drawPauseIcon(cr, x, y, r, kWhite);
                                },
                                lit));
        ok = ok && pics.add("img/ui/img_btn_continue" + sfx, 130, 130,
                            iconButton(
                                kGreen,
                                [](cairo_t* cr, double x, double y, double r) {
                                    drawPlayIcon(cr, x + 4, y, r * 0.9, kWhite);
                                },
                                lit));
        ok = ok && pics.add("img/ui/img_btn_restart" + sfx, 130, 130,
                            iconButton(
                                kOrange,
                                [](cairo_t* cr, double x, double y, double r) {
                                    drawRestartIcon(cr, x, y, r * 1.1, kWhite);
                                },
                                lit));
        ok = ok && pics.add("img/ui/img_btn_home" + sfx, 130, 130,
                            iconButton(
                                kPurple,
                                [](cairo_t* cr, double x, double y, double r) {
                                    drawHomeIcon(cr, x, y, r * 1.1, kWhite);
                                },
                                lit));
    }
    ok = ok && pics.add("img/ui/img_ready.png", 420, 150,
                        banner("READY", 96, {1, 1, 1}, rgb255(120, 220, 255), rgb255(10, 40, 110)));
    ok = ok && pics.add("img/ui/img_go.png", 320, 180,
                        banner("GO!", 130, {1, 1, 0.8}, rgb255(255, 170, 30), rgb255(110, 30, 0)));
    ok = ok && pics.add("img/ui/img_timeup.png", 520, 160,
                        banner("TIME UP!", 88, {1, 1, 1}, rgb255(255, 90, 90), rgb255(100, 0, 20)));
    ok = ok && pics.add("img/ui/img_combo.png", 220, 70, [](cairo_t* cr, double w, double h) {
        outlinedText(cr, "COMBO", w / 2, h / 2, 44, {1, 1, 0.7}, kOrange, rgb255(110, 20, 0), 4);
    });

    // ---- backdrops ----
    ok = ok && pics.add("img/mainmenu/img_bg_main_menu.jpg", 640, 960, [](cairo_t* cr, double w, double h) {
        // No gems here: the menu's bars and dialogs cover the edges, and half-hidden gems look broken.
        drawBackdrop(cr, w, h, rgb255(40, 20, 100), rgb255(110, 40, 140), 3);
    });
    ok = ok && pics.add("img/loading/img_bg_loading.jpg", 640, 960, [](cairo_t* cr, double w, double h) {
        drawBackdrop(cr, w, h, rgb255(20, 14, 60), rgb255(80, 30, 120), 9);
        drawRays(cr, w / 2, h * 0.42, 420, 20, {1, 0.9, 0.6}, 0.12);
        GemPose pose;
        // Around the title, never behind it.
        const double pos[5][2] = {{-170, -170}, {170, -170}, {-200, 150}, {200, 150}, {0, 215}};
        // Rays, gems and title all hang on the line h * 0.42, which is y 403.2 here. The offsets
        // put the first gem at (150, 233.2) and the last at (320, 618.2), while the title sits at
        // 383.2. Move them together, or a gem will slide behind the title.
        for (int i = 0; i < 5; ++i) drawGem(cr, i, w / 2 + pos[i][0], h * 0.42 + pos[i][1], 44, pose);
        title(cr, "Glintfall", w / 2, h * 0.42 - 20, 100);
        plainText(cr, "Loading...", w / 2, h * 0.78, 34, kWhite, 0.9);
    });
    ok = ok && pics.add("img/loading/img_logo.png", 520, 200, [](cairo_t* cr, double w, double h) {
        drawRays(cr, w / 2, h / 2, w * 0.5, 18, {1, 0.9, 0.6}, 0.2);
        title(cr, "Glintfall", w / 2, h / 2, 100);
        drawSparkle(cr, w * 0.86, h * 0.25, 18, 1);
    });

    // ---- main menu and the rank list ----
    ok = ok && pics.add("img/mainmenu/img_top_bar.png", 640, 112, [](cairo_t* cr, double w, double h) {
        drawPanel(cr, 4, 4, w - 8, h - 8, 26, rgb255(80, 50, 160), rgb255(50, 28, 110), kPanelRim, 8);
    });
    ok = ok && pics.add("img/mainmenu/img_icon_heart.png", 56, 52, [](cairo_t* cr, double w, double h) {
        drawHeart(cr, w / 2, h / 2 + 2, 44, kRed, false);
    });
    ok = ok && pics.add("img/mainmenu/img_icon_heart_empty.png", 56, 52, [](cairo_t* cr, double w, double h) {
        // Same size and position as the full heart, so that swapping one picture for the other
        // does not make it jump.
        drawHeart(cr, w / 2, h / 2 + 2, 44, kRed, true);
    });
    ok = ok && pics.add("img/mainmenu/img_icon_coin.png", 56, 56,
                        [](cairo_t* cr, double w, double h) { drawCoin(cr, w / 2, h / 2 - 2, 24); });
    ok = ok && pics.add("img/mainmenu/img_level_star.png", 80, 80,
                        [](cairo_t* cr, double w, double h) { drawStar(cr, w / 2, h / 2, 36, kGold); });
    ok = ok && pics.add("img/mainmenu/img_exp_bar.png", 240, 24, bar(rgb255(80, 200, 255)));
    ok = ok && pics.add("img/mainmenu/img_exp_bar_bg.png", 256, 38, barFrame());
    ok = ok &&
         pics.addButton("img/mainmenu/img_btn_add", 56, 56, [](cairo_t* cr, double w, double h, bool lit) {
             // addButton passes `lit` only at drawing time, so the icon button is built inside the
             // drawing function and called on the spot with the picture's context and size. The
             // settings, help and info buttons do the same.
             iconButton(
                 kGreen, [](cairo_t* c, double x, double y, double r) { drawPlus(c, x, y, r, kWhite); }, lit)(
                 cr, w, h);
         });
    ok =
        ok &&
        pics.addButton("img/mainmenu/img_btn_setting", 84, 84, [](cairo_t* cr, double w, double h, bool lit) {
            iconButton(
                kBlue, [](cairo_t* c, double x, double y, double r) { drawGear(c, x, y, r * 0.7, kWhite); },
                lit)(cr, w, h);
        });
    ok = ok && pics.add("img/mainmenu/img_logo.png", 480, 180,
                        [](cairo_t* cr, double w, double h) { title(cr, "Glintfall", w / 2, h / 2, 92); });
    for (int self = 0; self < 2; ++self)
        ok = ok &&
             pics.add(self ? "img/mainmenu/img_bg_user_bar_self.png" : "img/mainmenu/img_bg_user_bar.png",
                      520, 92, [self](cairo_t* cr, double w, double h) {
                          drawPanel(cr, 2, 2, w - 4, h - 4, 22,
                                    self ? rgb255(255, 200, 80) : rgb255(120, 90, 200),
                                    self ? rgb255(230, 140, 30) : rgb255(80, 56, 160),
                                    self ? rgb255(255, 240, 180) : rgb255(180, 160, 240), 5);
                      });
    const Rgb medals[3] = {kGold, rgb255(200, 205, 220), rgb255(215, 130, 60)};
    for (int i = 0; i < 3; ++i)
        ok = ok && pics.add("img/mainmenu/img_rank_" + std::to_string(i + 1) + ".png", 64, 72,
                            [&, i](cairo_t* cr, double w, double) {
                                // The medal is centred at y 28 although the middle of the 72-point
                                // picture is 36. The number repeats that centre, so the two must
                                // move together.
                                drawMedal(cr, w / 2, 28, 24, medals[i]);
                                outlinedText(cr, std::to_string(i + 1), w / 2, 28, 26, kWhite,
                                             lighten(medals[i], 0.5), darken(medals[i], 0.6), 2);
                            });
    ok = ok && pics.add("img/mainmenu/img_avatar.png", 72, 72, [](cairo_t* cr, double w, double h) {
        cairo_arc(cr, w / 2, h / 2, w / 2 - 3, 0, 2 * kPi);
        setColor(cr, rgb255(90, 70, 170));
        cairo_fill_preserve(cr);
        setColor(cr, kPanelRim);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        GemPose pose;
        drawGem(cr, 2, w / 2, h / 2 + 2, 22, pose);
    });

    // ---- settings ----
    for (int on = 0; on < 2; ++on)
        ok = ok && pics.add(on ? "img/setting/img_switch_on.png" : "img/setting/img_switch_off.png", 140, 64,
                            [on](cairo_t* cr, double w, double h) {
                                roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
                                setColor(cr, on ? rgb255(60, 200, 80) : rgb255(110, 100, 130));
                                cairo_fill_preserve(cr);
                                setColor(cr, rgb255(30, 20, 50));
                                cairo_set_line_width(cr, 3);
                                cairo_stroke(cr);
                                // The label sits opposite the knob, at mirrored places: x 50.4
                                // with the knob at 108 for on, x 89.6 with the knob at 32 for off.
                                // The knob's radius is 26 and the track's 30, which leaves an even
                                // margin of 4 at the round end.
                                plainText(cr, on ? "ON" : "OFF", on ? w * 0.36 : w * 0.64, h / 2, 24, kWhite);
                                drawRoundButton(cr, on ? w - h / 2 : h / 2, h / 2, h / 2 - 6,
                                                rgb255(240, 240, 250), false);
                            });
    ok = ok && pics.add("img/setting/img_icon_sound.png", 64, 64, [](cairo_t* cr, double w, double h) {
        drawSpeaker(cr, w / 2, h / 2, 56, kWhite, true);
    });
    ok = ok && pics.add("img/setting/img_icon_sound_off.png", 64, 64, [](cairo_t* cr, double w, double h) {
        drawSpeaker(cr, w / 2, h / 2, 56, kWhite, false);
    });
    ok = ok && pics.add("img/setting/img_icon_notify.png", 64, 64,
                        [](cairo_t* cr, double w, double h) { drawBell(cr, w / 2, h / 2, 56, kGold); });
    ok = ok &&
         pics.addButton("img/setting/img_btn_help", 120, 120, [](cairo_t* cr, double w, double h, bool lit) {
             iconButton(
                 kBlue,
                 [](cairo_t* c, double x, double y, double r) {
                     outlinedText(c, "?", x, y, r * 1.3, kWhite, rgb255(200, 230, 255), rgb255(10, 40, 110),
                                  3);
                 },
                 lit)(cr, w, h);
         });

    // ---- prop shop and the unlock notices ----
    for (int k = 0; k < 4; ++k) {
        // This order must match the shop rows of propPictureName, not the enum: row 0 is the score
        // prop although Time comes first in PropKind. Casting k to PropKind would put the first
        // two pictures under each other's names. Nothing is appended to the path either, so the
        // returned name has to include its extension.
        const PropKind kinds[4] = {PropKind::Score, PropKind::Time, PropKind::PaintOne, PropKind::PaintFour};
        ok = ok && pics.add(std::string("img/buyprop/") + propPictureName(k), 120, 120,
                            [&, k](cairo_t* cr, double w, double h) {
                                radialGlow(cr, w / 2, h / 2, 58, kGold, 0.5);
                                drawPropBadge(cr, kinds[k], true, w / 2, h / 2, 44, 0.1);
                            });
    }
    ok = ok && pics.add("img/buyprop/img_bg_prop_row.png", 540, 130, [](cairo_t* cr, double w, double h) {
        drawPanel(cr, 2, 2, w - 4, h - 4, 24, rgb255(120, 90, 210), rgb255(80, 56, 160),
                  rgb255(200, 180, 255), 5);
    });
    ok = ok &&
         pics.addButton("img/buyprop/img_btn_buy", 150, 70, [](cairo_t* cr, double w, double h, bool lit) {
             drawButton(cr, 2, 2, w - 4, h - 4, kOrange, lit);
             // The coin drops 4 points when lit so that it moves with the pressed face.
             drawCoin(cr, 32, h / 2 - 4 + (lit ? 4 : 0), 16);
         });
    ok = ok &&
         pics.addButton("img/buyprop/img_btn_info", 60, 60, [](cairo_t* cr, double w, double h, bool lit) {
             iconButton(
                 kBlue,
                 [](cairo_t* c, double x, double y, double r) {
                     outlinedText(c, "i", x, y, r * 1.3, kWhite, kWhite, rgb255(10, 40, 110), 2);
                 },
                 lit)(cr, w, h);
         });
    ok = ok && pics.add("img/buyprop/img_lock.png", 72, 72,
                        [](cairo_t* cr, double w, double h) { drawLock(cr, w / 2, h / 2, 64); });
    ok = ok && pics.add("img/buyprop/img_bg_disabled.png", 540, 130, [](cairo_t* cr, double w, double h) {
        // Size, inset and corner radius equal those of img_bg_prop_row.png, so this laid over a
        // row darkens just the row and leaves its corners clear.
        roundedRect(cr, 2, 2, w - 4, h - 4, 24);
        setColor(cr, rgb255(20, 10, 40), 0.7);
        cairo_fill(cr);
        drawLock(cr, w / 2, h / 2, 70);
    });

    // ---- coin and life shops ----
    for (int p = 0; p < 4; ++p)
        ok = ok && pics.add("img/buycoin/img_coin_pack_" + std::to_string(p + 1) + ".png", 130, 110,
                            [p](cairo_t* cr, double w, double h) {
                                const int counts[4] = {3, 6, 10, 15};
                                // The generator is created inside the drawing function with a seed
                                // of the pack's own, so drawing a pack again starts its sequence
                                // anew and does not depend on the other packs.
                                Random rnd(600 + p);
                                if (p >= 2) radialGlow(cr, w / 2, h / 2, 60, kGold, 0.5);
                                for (int i = 0; i < counts[p]; ++i) {
                                    // Coins stack in rows of 5, 4 and 3 with the rest on top, so
                                    // the bounds are 5, 9 and 12. Six coins make 5 + 1, ten make 5
                                    // + 4 + 1 and fifteen make 5 + 4 + 3 + 3. The three
                                    // expressions share these bounds and must change as one.
                                    int row = i < 5 ? 0 : i < 9 ? 1 : i < 12 ? 2 : 3;
                                    int inRow = i < 5 ? i : i < 9 ? i - 5 : i < 12 ? i - 9 : i - 12;
                                    int rowCount = row == 0   ? std::min(counts[p], 5)
                                                   : row == 1 ? std::min(counts[p] - 5, 4)
                                                   : row == 2 ? std::min(counts[p] - 9, 3)
                                                              : counts[p] - 12;
                                    // Centres the row, whatever its length, with a wobble of up to
                                    // 2 points. Five coins sit at -44 to 44 around the middle and
                                    // four at -33 to 33; dividing by 2.0 rather than 2 keeps that
                                    // half step for even rows.
                                    double x = w / 2 + (inRow - (rowCount - 1) / 2.0) * 22 + rnd.range(-2, 2);
                                    // Rows climb by 20 points from y 84, so the fourth is at 24
                                    // and its coins, 18 in radius, still fit under the top edge.
                                    // Higher rows are drawn later and overlap the ones below.
                                    double y = h - 26 - row * 20;
                                    drawCoin(cr, x, y, 18);
                                }
                            });
    ok = ok && pics.add("img/buycoin/img_bg_pack_row.png", 540, 120, [](cairo_t* cr, double w, double h) {
        drawPanel(cr, 2, 2, w - 4, h - 4, 24, rgb255(255, 220, 120), rgb255(235, 160, 40),
                  rgb255(255, 250, 220), 5);
    });
    ok = ok && pics.add("img/buycoin/img_badge_bonus.png", 120, 56, [](cairo_t* cr, double w, double h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, 14);
        setColor(cr, kRed);
        cairo_fill_preserve(cr);
        setColor(cr, kWhite);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        plainText(cr, "BONUS", w / 2, h / 2, 26, kWhite);
    });
    ok = ok && pics.add("img/buylife/img_heart_big.png", 190, 170, [](cairo_t* cr, double w, double h) {
        radialGlow(cr, w / 2, h / 2, 90, rgb255(255, 120, 150), 0.5);
        drawHeart(cr, w / 2, h / 2 + 6, 150, kRed, false);
    });
    ok = ok && pics.add("img/buylife/img_heart_broken.png", 190, 170, [](cairo_t* cr, double w, double h) {
        drawHeart(cr, w / 2, h / 2 + 6, 150, kRed, true);
        // Starts a fresh path so that nothing left over from the heart is stroked with the crack.
        // The crack is placed for the heart above, running from (95, 49) down to (95, 149), and
        // needs moving if the heart's size or centre changes.
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2, h / 2 - 36);
        cairo_line_to(cr, w / 2 - 12, h / 2);
        cairo_line_to(cr, w / 2 + 10, h / 2 + 20);
        cairo_line_to(cr, w / 2, h / 2 + 64);
        setColor(cr, kWhite, 0.8);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    });

    // ---- daily bonus: one card per day; the layout lays the day's gift on it, from the same pictures
    // and names as the shop, so the card cannot promise another gift than xml/GetReward.xml pays ----
    for (int day = 1; day <= 7; ++day)
        ok = ok && pics.add("img/dailybonus/img_day_" + std::to_string(day) + ".png", day == 7 ? 300 : 150,
                            180, [day](cairo_t* cr, double w, double h) {
                                // Only day 7 gets the 300-point card; the others are 150 wide.
                                // Everything is placed from w / 2, so the same code centres both.
                                bool best = day == 7;
                                drawPanel(cr, 2, 2, w - 4, h - 4, 20,
                                          best ? rgb255(255, 210, 90) : rgb255(120, 90, 220),
                                          best ? rgb255(230, 120, 20) : rgb255(70, 44, 150),
                                          best ? rgb255(255, 250, 210) : kPanelRim, 6);
                                if (best) drawRays(cr, w / 2, h / 2 + 12, 120, 16, {1, 1, 0.8}, 0.35);
                                outlinedText(cr, "DAY " + std::to_string(day), w / 2, 28, 26, kWhite,
                                             rgb255(255, 230, 150), kInk, 3);
                            });
    // How many of the gift the day pays; the number itself is a label of the layout.
    ok = ok && pics.add("img/dailybonus/img_count_bubble.png", 44, 44, [](cairo_t* cr, double w, double h) {
        cairo_new_path(cr);
        // The radius is 19 in a 44-point picture. The 3-point rim straddles the path and reaches
        // 20.5, which leaves 1.5 points for smooth edges before the border would cut it.
        cairo_arc(cr, w / 2, h / 2, w / 2 - 3, 0, 2 * kPi);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
        addStop(g, 0, lighten(kRed, 0.3));
        addStop(g, 1, darken(kRed, 0.25));
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColor(cr, kWhite);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    ok = ok && pics.add("img/dailybonus/img_day_glow.png", 200, 220, [](cairo_t* cr, double w, double h) {
        // Larger than the ordinary 150 x 180 card by 25 points at each side and 20 above and
        // below, so the glow can show around a card placed in its middle.
        radialGlow(cr, w / 2, h / 2, 100, {1, 1, 0.6}, 0.8);
    });

    // ---- tutorial ----
    for (int page = 0; page < 4; ++page) {
        // Pages count from 0 here and from 1 in the file names. The dots use two digits
        // (ani_loading_dot_01.png) and the help pages one (img_help_page_1.png).
        ok = ok && pics.add("img/helpflash/ani_loading_dot_" + twoDigits(page + 1) + ".png", 136, 36,
                            [page](cairo_t* cr, double, double h) {
                                for (int k = 0; k < 4; ++k) {
                                    // The four dots sit at 20, 52, 84 and 116, so both ends keep
                                    // 20 points in the 136-point picture. Another number of dots
                                    // or pages needs a new width as well as new loop bounds.
                                    double x = 20 + k * 32;
                                    // No new path is needed between dots: the stroke clears the
                                    // old one. If it were kept, cairo would join the next arc to
                                    // it with a line.
                                    cairo_arc(cr, x, h / 2, k == page ? 13 : 9, 0, 2 * kPi);
                                    setColor(cr, k == page ? kGold : rgb255(150, 130, 190));
                                    cairo_fill_preserve(cr);
                                    setColor(cr, kInk);
                                    cairo_set_line_width(cr, 2.5);
                                    cairo_stroke(cr);
                                }
                            });
        ok = ok && pics.add("img/helpflash/img_help_page_" + std::to_string(page + 1) + ".png", 420, 430,
                            helpPage(page));
    }

    // ---- celebrations: level up, results, achievements, version reward ----
    ok = ok && pics.add("img/ui/img_level_up.png", 460, 140,
                        banner("LEVEL UP!", 78, {1, 1, 0.8}, kGold, rgb255(110, 40, 0)));
    ok = ok && pics.add("img/ui/img_new_record.png", 340, 90,
                        banner("NEW RECORD!", 36, kWhite, rgb255(255, 120, 160), rgb255(100, 0, 40)));
    ok = ok && pics.add("img/ui/img_rays.png", 400, 400, [](cairo_t* cr, double w, double h) {
        drawRays(cr, w / 2, h / 2, w / 2, 18, {1, 1, 0.7}, 0.6);
    });
    ok = ok && pics.add("img/ui/img_star.png", 72, 72,
                        [](cairo_t* cr, double w, double h) { drawStar(cr, w / 2, h / 2, 32, kGold); });
    ok = ok && pics.add("img/ui/img_gift_box.png", 180, 180, [](cairo_t* cr, double w, double h) {
        radialGlow(cr, w / 2, h / 2, 88, {1, 1, 0.6}, 0.6);
        drawGift(cr, w / 2, h / 2, 150);
    });
    ok = ok && pics.add("img/ui/img_achievement_frame.png", 180, 180, [](cairo_t* cr, double w, double h) {
        drawRays(cr, w / 2, h / 2, 90, 14, {1, 1, 0.7}, 0.5);
        ring(cr, w / 2, h / 2, 70, 8, kGold, 1);
    });

    // ---- achievement icons, one per row of xml/AchievementEN.xml ----
    for (const AchievementIcon& icon : achievementIcons())
        ok = ok && pics.add("img/mainmenu/" + icon.name + ".png", 120, 120,
                            [&icon](cairo_t* cr, double w, double h) {
                                const Rgb tiers[4] = {rgb255(215, 130, 60), rgb255(200, 205, 220), kGold,
                                                      rgb255(120, 230, 255)};
                                // Tiers above 3 use the last colour, so a tier of 5 is still
                                // crystal. There is no lower bound, so a tier must not be
                                // negative.
                                Rgb metal = tiers[std::min(3, icon.tier)];
                                drawMedal(cr, w / 2, h / 2 - 8, 44, metal);
                                GemPose pose;
                                pose.face = false;
                                // The medal's centre, (60, 52) in the 120-point picture. The
                                // symbols take their places from it, so they follow if it moves.
                                double cx = w / 2, cy = h / 2 - 8;
                                switch (icon.kind) {
                                    case 0: drawPlayIcon(cr, cx + 3, cy, 40, kWhite); break;
                                    case 1: drawStar(cr, cx, cy, 24, kGold); break;
                                    case 2: drawGem(cr, 0, cx, cy, 20, pose); break;
                                    case 3: {
                                        cairo_save(cr);
                                        // Restored before the break, since the level number below
                                        // is drawn on the same context and would otherwise be
                                        // added to the colours beneath it.
                                        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
                                        flameTongue(cr, cx, cy + 20, 44, 34, 0, 0.8, 1);
                                        cairo_restore(cr);
                                        break;
                                    }
                                    case 4:
                                        // One statement of three calls joined by commas, drawn in
                                        // this order: two gems side by side, then the upper one
                                        // over them.
                                        drawGem(cr, 2, cx - 9, cy + 4, 13, pose),
                                            drawGem(cr, 1, cx + 10, cy + 4, 13, pose),
                                            drawGem(cr, 3, cx, cy - 12, 13, pose);
                                        break;
                                    case 5: drawBomb(cr, cx - 2, cy + 5, 18, -1, 0.3, 1); break;
                                    case 6: drawPropBadge(cr, PropKind::Score, true, cx, cy, 24, 0.1); break;
                                    case 7: drawPropBadge(cr, PropKind::Time, true, cx, cy, 24, 0.1); break;
                                    case 8:
                                        drawPropBadge(cr, PropKind::PaintOne, true, cx, cy, 24, 0.1);
                                        break;
                                    case 9:
                                        drawPropBadge(cr, PropKind::PaintFour, true, cx, cy, 24, 0.1);
                                        break;
                                    // Type 10 has no case of its own and gets the coin here, as
                                    // would any number outside the table's range. A new type
                                    // therefore needs a case or it will look like type 10.
                                    default: drawCoin(cr, cx, cy, 22); break;
                                }
                                // Drawn last so that it stays readable over the medal, at (96, 98)
                                // near the lower right corner.
                                outlinedText(cr, std::to_string(icon.level), w - 24, h - 22, 28, kWhite,
                                             lighten(metal, 0.4), kInk, 3);
                            });
    return ok;
}

}  // namespace assetgen
