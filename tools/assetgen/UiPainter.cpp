/*
 * Paints the parts of the user interface: panels, buttons, small icons, medals and backdrops. A
 * typical painter works back to front, with a shadow or dark base, a body filled with a gradient,
 * an outline and then a pale gloss, deriving the shades from a base colour by lightening and
 * darkening. Apart from drawBackdrop and the heartPath helper, the functions save and restore the
 * context, so line styles and transforms do not leak out to the caller. cairo_save does not cover
 * the current path, so the painters that open with an arc need it to be empty on entry; the fills
 * and strokes that end each painter leave it so.
 */
#include "UiPainter.h"

#include <cmath>

#include "GemPainter.h"
#include "Palette.h"

namespace assetgen {

// The panel body stops 4 units above y + h, while its shadow runs from y + 6 to y + h + 2, so a
// picture needs a little room below the rectangle passed in. Widths here are in the context's
// units and do not scale with the panel.
void drawPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb top, Rgb bottom,
               Rgb rim, double rimWidth) {
    cairo_save(cr);
    // drop shadow
    roundedRect(cr, x + 2, y + 6, w - 4, h - 4, radius);
    setColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h - 4, radius);
    setColor(cr, darken(rim, 0.35));
    cairo_fill(cr);
    // The inset leaves a strip of the darker layer showing as an edge. With rimWidth 10, the outer
    // 3.5 units are dark, the next 6.5 carry the rim gradient and the face begins at 10.
    roundedRect(cr, x + rimWidth * 0.35, y + rimWidth * 0.35, w - rimWidth * 0.7, h - 4 - rimWidth * 0.7,
                radius);
    cairo_pattern_t* rg = cairo_pattern_create_linear(0, y, 0, y + h);
    addStop(rg, 0, lighten(rim, 0.45));
    addStop(rg, 0.5, rim);
    addStop(rg, 1, darken(rim, 0.2));
    cairo_set_source(cr, rg);
    cairo_fill(cr);
    cairo_pattern_destroy(rg);
    double ix = x + rimWidth, iy = y + rimWidth, iw = w - 2 * rimWidth, ih = h - 4 - 2 * rimWidth;
    // The inner corner is tighter than the outer one but no less than 2, which keeps it positive
    // for a thick rim: radius 20 with rim 10 gives 13, radius 5 with rim 10 gives 2.
    double ir = std::fmax(2, radius - rimWidth * 0.7);
    roundedRect(cr, ix, iy, iw, ih, ir);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, iy, 0, iy + ih);
    addStop(g, 0, top);
    addStop(g, 1, bottom);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // inner top sheen
    roundedRect(cr, ix + 4, iy + 3, iw - 8, std::fmin(ih * 0.35, 60), ir * 0.8);
    // The sheen covers 35 percent of the face but at most 60 units: 35 for a face 100 high, 60 for
    // one 300 high. The gradient reaches zero opacity 3 units before the shape's lower edge, so no
    // line shows there.
    cairo_pattern_t* s = cairo_pattern_create_linear(0, iy, 0, iy + std::fmin(ih * 0.35, 60));
    addStop(s, 0, {1, 1, 1}, 0.22);
    addStop(s, 1, {1, 1, 1}, 0.0);
    cairo_set_source(cr, s);
    cairo_fill(cr);
    cairo_pattern_destroy(s);
    cairo_restore(cr);
}

// The lit state is the pressed look: the face moves down by 5 units, turns lighter and hides most
// of the side. The shadow stays where it is.
void drawButton(cairo_t* cr, double x, double y, double w, double h, Rgb base, bool lit) {
    cairo_save(cr);
    // Corners follow the height until 36 caps them: 60 high gives 25.2, 100 high gives 36.
    double r = std::fmin(h * 0.42, 36);
    // depth and push add up to 8 in both states. The face height and the top of the side are
    // computed from that sum, so if one is changed the other must change with it.
    double depth = lit ? 3 : 8, push = lit ? 5 : 0;
    Rgb face = lit ? lighten(base, 0.22) : base;
    roundedRect(cr, x + 1, y + 4, w - 2, h - 4, r);
    setColor(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    // the button's side, which shows how far it can be pressed
    roundedRect(cr, x + 2, y + push + depth, w - 4, h - 6 - push - depth + depth, r);
    setColor(cr, darken(base, 0.45));
    cairo_fill(cr);
    // The face is h - 12 high whether lit or not, so it moves without changing size. For h = 80 it
    // is 68 high and starts at y + 2, or y + 7 when lit; the side showing below it shrinks from 12
    // units to 2.
    double fy = y + push + 2, fh = h - 8 - depth - push + 4;
    roundedRect(cr, x + 2, fy, w - 4, fh, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, fy, 0, fy + fh);
    addStop(g, 0, lighten(face, 0.35));
    addStop(g, 0.5, face);
    addStop(g, 1, darken(face, 0.15));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // The outline and the side are shaded from base, not from the lightened face, so the edge
    // keeps its colour while the button is lit.
    setColor(cr, darken(base, 0.55));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // gloss on the upper half
    roundedRect(cr, x + 10, fy + 5, w - 20, fh * 0.42, r * 0.7);
    // This gradient spans exactly the gloss shape and ends at an opacity of 0.05, which leaves its
    // lower edge just visible.
    cairo_pattern_t* s = cairo_pattern_create_linear(0, fy + 5, 0, fy + 5 + fh * 0.42);
    addStop(s, 0, {1, 1, 1}, lit ? 0.6 : 0.5);
    addStop(s, 1, {1, 1, 1}, 0.05);
    cairo_set_source(cr, s);
    cairo_fill(cr);
    cairo_pattern_destroy(s);
    cairo_restore(cr);
}

// The round counterpart of drawButton. Shadow and side stay in place while the lit face moves down
// by 3 units.
void drawRoundButton(cairo_t* cr, double cx, double cy, double r, Rgb base, bool lit) {
    cairo_save(cr);
    double push = lit ? 3 : 0;
    Rgb face = lit ? lighten(base, 0.22) : base;
    cairo_arc(cr, cx, cy + 3, r, 0, 2 * kPi);
    setColor(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + 2, r - 2, 0, 2 * kPi);
    setColor(cr, darken(base, 0.45));
    cairo_fill(cr);
    // The face is one unit smaller in radius than the side and sits higher. Its lower edge is 5
    // units above the side's when idle and 2 when lit, which is the part of the side that shows.
    double fr = r - 3, fy = cy - 2 + push;
    cairo_arc(cr, cx, fy, fr, 0, 2 * kPi);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, fy - fr, 0, fy + fr);
    addStop(g, 0, lighten(face, 0.4));
    addStop(g, 0.55, face);
    addStop(g, 1, darken(face, 0.2));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, darken(base, 0.55));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The inner save holds the scaling for the ellipse alone; restoring before the fill keeps the
    // gloss path but returns to normal coordinates.
    cairo_save(cr);
    cairo_translate(cr, cx, fy - fr * 0.45);
    cairo_scale(cr, fr * 0.7, fr * 0.38);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Two mirrored curves run from the lower tip, 0.42s below the centre, to the notch 0.3s above it
// and back. Only the path is built, so callers can fill it as a shadow and then again as the body.
static void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.42);
    cairo_curve_to(cr, cx - s * 0.9, cy - s * 0.1, cx - s * 0.45, cy - s * 0.75, cx, cy - s * 0.3);
    cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.75, cx + s * 0.9, cy - s * 0.1, cx, cy + s * 0.42);
    cairo_close_path(cr);
}

// An empty heart ignores fill: it gets a translucent purple body and a pale outline, and no
// highlight.
void drawHeart(cairo_t* cr, double cx, double cy, double size, Rgb fill, bool empty) {
    cairo_save(cr);
    heartPath(cr, cx, cy + 2, size);
    setColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    heartPath(cr, cx, cy, size);
    if (empty) {
        setColor(cr, rgb255(70, 50, 90), 0.8);
        cairo_fill_preserve(cr);
    } else {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - size * 0.6, 0, cy + size * 0.4);
        addStop(g, 0, lighten(fill, 0.4));
        addStop(g, 1, darken(fill, 0.2));
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
    }
    setColor(cr, empty ? rgb255(150, 130, 170) : darken(fill, 0.6));
    cairo_set_line_width(cr, size * 0.07);
    cairo_stroke(cr);
    if (!empty) {
        cairo_save(cr);
        // The last transform applies to the path first, so the circle is flattened, then tilted,
        // then moved to the left lobe. In another order the ellipse would be skewed or land
        // elsewhere.
        cairo_translate(cr, cx - size * 0.24, cy - size * 0.28);
        cairo_rotate(cr, -0.6);
        cairo_scale(cr, size * 0.16, size * 0.09);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        setColor(cr, {1, 1, 1}, 0.75);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Unlike the buttons, everything here scales with r. The dark disc shifted down by 0.12r stays
// visible as a crescent under the face and reads as the coin's thickness.
void drawCoin(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_arc(cr, cx, cy + r * 0.12, r, 0, 2 * kPi);
    setColor(cr, rgb255(150, 90, 0));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    // Running the gradient from corner to corner puts the light at the upper left, on the same
    // side as the small white glint painted last.
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    addStop(g, 0, rgb255(255, 245, 150));
    addStop(g, 0.5, rgb255(255, 200, 40));
    addStop(g, 1, rgb255(210, 130, 0));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, rgb255(130, 70, 0));
    cairo_set_line_width(cr, r * 0.09);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * kPi);
    setColor(cr, rgb255(200, 120, 0), 0.8);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    starPath(cr, cx, cy + r * 0.03, r * 0.45, r * 0.2, 5, 0);
    setColor(cr, rgb255(255, 250, 200));
    cairo_fill_preserve(cr);
    setColor(cr, rgb255(190, 110, 0));
    cairo_set_line_width(cr, r * 0.05);
    cairo_stroke(cr);
    cairo_arc(cr, cx - r * 0.35, cy - r * 0.4, r * 0.18, 0, 2 * kPi);
    setColor(cr, {1, 1, 1}, 0.7);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The same star shape is used three times: shifted down as the shadow, in place as the body, and
// smaller towards the upper left as the gloss.
void drawStar(cairo_t* cr, double cx, double cy, double r, Rgb fill) {
    cairo_save(cr);
    starPath(cr, cx, cy + r * 0.08, r, r * 0.48, 5, 0);
    setColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    starPath(cr, cx, cy, r, r * 0.48, 5, 0);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    addStop(g, 0, lighten(fill, 0.5));
    addStop(g, 1, darken(fill, 0.15));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, darken(fill, 0.55));
    cairo_set_line_width(cr, r * 0.08);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    starPath(cr, cx - r * 0.08, cy - r * 0.12, r * 0.45, r * 0.2, 5, 0);
    setColor(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawGear(cairo_t* cr, double cx, double cy, double r, Rgb fill) {
    cairo_save(cr);
    cairo_new_path(cr);
    const int teeth = 8;
    // Four points make one tooth, so eight teeth need 32. Of each four, the first two lie on the
    // outer radius and the other two at 0.78r; for i = 0 to 3 the radii are r, r, 0.78r, 0.78r.
    for (int i = 0; i < teeth * 4; ++i) {
        double a = 2 * kPi * i / (teeth * 4);
        double rr = (i % 4 < 2) ? r : r * 0.78;
        double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The hole runs against the direction of the outline. Under cairo's default winding rule the
    // two cancel out and the middle stays open; with cairo_arc it would be filled in. The new
    // sub-path above keeps a line from joining the rim to the hole.
    cairo_arc_negative(cr, cx, cy, r * 0.35, 2 * kPi, 0);
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, darken(fill, 0.5));
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Two strokes along the same two bars: a wide dark shadow, then the bright line on top.
static void strokeTwoBars(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2,
                          double x3, double y3, double size, double shadowWidth, double lineWidth, Rgb fill) {
    // The two widths are fractions of size, not units. Pass 0 lays down the shadow and pass 1 the
    // coloured line.
    cairo_save(cr);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        // Both bars go into one path and one stroke, so the half-transparent shadow is not painted
        // twice, and darker, where they cross.
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_move_to(cr, x2, y2);
        cairo_line_to(cr, x3, y3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, size * (pass ? lineWidth : shadowWidth));
        setColor(cr, pass ? fill : darken(fill, 0.8), pass ? 1.0 : 0.45);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The bars end half of size away from the centre along both axes, and the round caps reach beyond
// that by half the line width: 18 units for the shadow at size 100.
void drawCross(cairo_t* cr, double cx, double cy, double size, Rgb fill) {
    double a = size / 2;
    strokeTwoBars(cr, cx - a, cy - a, cx + a, cy + a, cx + a, cy - a, cx - a, cy + a, size, 0.36, 0.22, fill);
}

void drawPlus(cairo_t* cr, double cx, double cy, double size, Rgb fill) {
    double a = size / 2;
    strokeTwoBars(cr, cx - a, cy, cx + a, cy, cx, cy - a, cx, cy + a, size, 0.38, 0.24, fill);
}

void drawPauseIcon(cairo_t* cr, double cx, double cy, double size, Rgb fill) {
    cairo_save(cr);
    // Each bar is centred 0.22 of size from the middle and is 0.26 wide. At size 100 they cover 9
    // to 35 units on either side, leaving a gap of 18.
    for (int s = -1; s <= 1; s += 2)
        roundedRect(cr, cx + s * size * 0.22 - size * 0.13, cy - size * 0.4, size * 0.26, size * 0.8,
                    size * 0.07);
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, {0, 0, 0}, 0.35);
    cairo_set_line_width(cr, size * 0.05);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The triangle reaches further to the right than to the left, 0.45 against 0.3 of size, because
// its weight lies towards the flat left side and it would otherwise look off centre.
void drawPlayIcon(cairo_t* cr, double cx, double cy, double size, Rgb fill) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - size * 0.3, cy - size * 0.42);
    cairo_line_to(cr, cx + size * 0.45, cy);
    cairo_line_to(cr, cx - size * 0.3, cy + size * 0.42);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, {0, 0, 0}, 0.35);
    // The dark stroke goes on first and the narrower coloured one covers its middle, so an edge of
    // 0.04 of size remains. The round joins of the coloured stroke also soften the triangle's
    // corners.
    cairo_set_line_width(cr, size * 0.16);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_set_line_width(cr, size * 0.08);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawRestartIcon(cairo_t* cr, double cx, double cy, double size, Rgb fill) {
    cairo_save(cr);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        // The arc covers 1.8 pi and leaves a gap of 36 degrees just right of the top. As in
        // strokeTwoBars, the first pass is a wide shadow and the second the line itself.
        cairo_arc(cr, cx, cy, size * 0.34, -kPi * 0.35, kPi * 1.45);
        cairo_set_line_width(cr, size * (pass ? 0.14 : 0.24));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, pass ? fill : rgb255(0, 0, 0), pass ? 1.0 : 0.35);
        cairo_stroke(cr);
    }
    // Finds the point where the arc starts, using the same radius and angle as above, so that the
    // arrow head stays attached. If the arc changes, these values must change too.
    double a = -kPi * 0.35, x = cx + size * 0.34 * std::cos(a), y = cy + size * 0.34 * std::sin(a);
    cairo_new_path(cr);
    cairo_move_to(cr, x + size * 0.2, y - size * 0.12);
    cairo_line_to(cr, x + size * 0.05, y + size * 0.22);
    cairo_line_to(cr, x - size * 0.2, y - size * 0.1);
    cairo_close_path(cr);
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The roof, walls and doorway form a single outline; the doorway is a notch in the bottom edge
// rather than a shape painted on top, so the background shows through it.
void drawHomeIcon(cairo_t* cr, double cx, double cy, double size, Rgb fill) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - size * 0.45);
    cairo_line_to(cr, cx + size * 0.48, cy - size * 0.02);
    cairo_line_to(cr, cx + size * 0.32, cy - size * 0.02);
    cairo_line_to(cr, cx + size * 0.32, cy + size * 0.42);
    cairo_line_to(cr, cx + size * 0.1, cy + size * 0.42);
    cairo_line_to(cr, cx + size * 0.1, cy + size * 0.15);
    cairo_line_to(cr, cx - size * 0.1, cy + size * 0.15);
    cairo_line_to(cr, cx - size * 0.1, cy + size * 0.42);
    cairo_line_to(cr, cx - size * 0.32, cy + size * 0.42);
    cairo_line_to(cr, cx - size * 0.32, cy - size * 0.02);
    cairo_line_to(cr, cx - size * 0.48, cy - size * 0.02);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, {0, 0, 0}, 0.35);
    // The stroke comes before the fill, which then covers its inner half. What remains is a soft
    // border outside the shape, 0.05 of size wide.
    cairo_set_line_width(cr, size * 0.1);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawSpeaker(cairo_t* cr, double cx, double cy, double size, Rgb fill, bool on) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - size * 0.42, cy - size * 0.15);
    cairo_line_to(cr, cx - size * 0.2, cy - size * 0.15);
    cairo_line_to(cr, cx + size * 0.05, cy - size * 0.4);
    cairo_line_to(cr, cx + size * 0.05, cy + size * 0.4);
    cairo_line_to(cr, cx - size * 0.2, cy + size * 0.15);
    cairo_line_to(cr, cx - size * 0.42, cy + size * 0.15);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, fill);
    cairo_fill(cr);
    if (on) {
        // The waves are arcs around the mouth of the cone, at 0.22 and 0.39 of size, opening about
        // 46 degrees up and down.
        for (int k = 1; k <= 2; ++k) {
            cairo_new_path(cr);
            cairo_arc(cr, cx + size * 0.05, cy, size * 0.17 * k + size * 0.05, -0.8, 0.8);
            setColor(cr, fill);
            cairo_set_line_width(cr, size * 0.08);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    } else {
        // The muted mark is red whatever fill is, and takes the place of the waves.
        drawCross(cr, cx + size * 0.3, cy, size * 0.3, rgb255(240, 60, 60));
    }
    cairo_restore(cr);
}

void drawBell(cairo_t* cr, double cx, double cy, double size, Rgb fill) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - size * 0.38, cy + size * 0.25);
    cairo_curve_to(cr, cx - size * 0.3, cy + size * 0.1, cx - size * 0.32, cy - size * 0.38, cx,
                   cy - size * 0.38);
    cairo_curve_to(cr, cx + size * 0.32, cy - size * 0.38, cx + size * 0.3, cy + size * 0.1, cx + size * 0.38,
                   cy + size * 0.25);
    cairo_close_path(cr);
    setColor(cr, fill);
    cairo_fill(cr);
    // The clapper and then the knob reuse the colour set for the body, since filling clears the
    // path but not the source.
    cairo_arc(cr, cx, cy + size * 0.32, size * 0.1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy - size * 0.42, size * 0.07, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The shackle is painted first: its ends lie at cy - 0.1 of size, just below the top of the body
// at cy - 0.12, so the body hides them.
void drawLock(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - size * 0.1, size * 0.24, kPi, 2 * kPi);
    setColor(cr, rgb255(180, 185, 200));
    cairo_set_line_width(cr, size * 0.11);
    cairo_stroke(cr);
    roundedRect(cr, cx - size * 0.36, cy - size * 0.12, size * 0.72, size * 0.56, size * 0.08);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - size * 0.12, 0, cy + size * 0.44);
    addStop(g, 0, rgb255(255, 220, 90));
    addStop(g, 1, rgb255(200, 130, 10));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, rgb255(110, 60, 0));
    cairo_set_line_width(cr, size * 0.05);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy + size * 0.1, size * 0.07, 0, 2 * kPi);
    setColor(cr, rgb255(90, 50, 0));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Box, lid, ribbon and bow are layered in that order. The vertical ribbon starts at the top of the
// lid and ends level with the bottom of the box, at cy + 0.43 of size, so it has to follow both.
void drawGift(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    Rgb box = rgb255(230, 50, 90), ribbon = rgb255(255, 210, 60);
    roundedRect(cr, cx - size * 0.4, cy - size * 0.05, size * 0.8, size * 0.48, size * 0.05);
    setColor(cr, box);
    cairo_fill_preserve(cr);
    setColor(cr, darken(box, 0.5));
    cairo_set_line_width(cr, size * 0.03);
    cairo_stroke(cr);
    roundedRect(cr, cx - size * 0.46, cy - size * 0.2, size * 0.92, size * 0.18, size * 0.04);
    setColor(cr, lighten(box, 0.15));
    cairo_fill_preserve(cr);
    setColor(cr, darken(box, 0.5));
    // This stroke uses the line width set for the box; moving or removing that earlier setting
    // changes the lid's edge as well.
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - size * 0.07, cy - size * 0.2, size * 0.14, size * 0.63);
    setColor(cr, ribbon);
    cairo_fill(cr);
    // s mirrors both the offset and the tilt, giving two matching loops that lean away from each
    // other.
    for (int s = -1; s <= 1; s += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + s * size * 0.14, cy - size * 0.3);
        cairo_rotate(cr, s * 0.5);
        cairo_scale(cr, size * 0.16, size * 0.09);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        setColor(cr, ribbon);
        cairo_fill_preserve(cr);
        setColor(cr, rgb255(170, 110, 0));
        cairo_set_line_width(cr, size * 0.025);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The ribbon tails go first, so the toothed disc covers their upper ends. They hang to 1.4r below
// the centre, so the figure needs more room below than above.
void drawMedal(cairo_t* cr, double cx, double cy, double r, Rgb metal) {
    cairo_save(cr);
    // ribbon tails
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + s * r * 0.2, cy);
        cairo_line_to(cr, cx + s * r * 0.75, cy + r * 1.25);
        cairo_line_to(cr, cx + s * r * 0.45, cy + r * 1.15);
        cairo_line_to(cr, cx + s * r * 0.3, cy + r * 1.4);
        // This corner lies across the middle line, so the two tails overlap behind the disc; the
        // right one is painted second and lies on top.
        cairo_line_to(cr, cx - s * r * 0.15, cy + r * 0.2);
        cairo_close_path(cr);
        setColor(cr, s < 0 ? rgb255(60, 120, 230) : rgb255(230, 60, 80));
        cairo_fill(cr);
    }
    starPath(cr, cx, cy, r, r * 0.86, 16, 0);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    addStop(g, 0, lighten(metal, 0.55));
    addStop(g, 0.5, metal);
    addStop(g, 1, darken(metal, 0.3));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, darken(metal, 0.6));
    cairo_set_line_width(cr, r * 0.05);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.68, 0, 2 * kPi);
    setColor(cr, darken(metal, 0.15));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Positions, sizes and colours come from one random stream started from seed. Adding, removing or
// moving a draw therefore changes everything placed after it for the same seed.
void drawBackdrop(cairo_t* cr, double w, double h, Rgb top, Rgb bottom, unsigned seed) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    addStop(g, 0, top);
    addStop(g, 1, bottom);
    cairo_set_source(cr, g);
    // cairo_paint covers the whole clip area; w and h affect the gradient and where things are
    // placed, not how far the ground extends.
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    Random rnd(seed);
    // soft bokeh lights
    for (int i = 0; i < 26; ++i) {
        double x = rnd.range(0, w), y = rnd.range(0, h), r = rnd.range(20, 90);
        Rgb c = gemColours()[rnd.next() % kColourCount].light;
        radialGlow(cr, x, y, r, c, rnd.range(0.05, 0.16));
    }
    // distant sparkles
    for (int i = 0; i < 60; ++i) {
        // Sparkles keep to the upper 70 percent, clear of the hills painted below.
        double x = rnd.range(0, w), y = rnd.range(0, h * 0.7);
        drawSparkle(cr, x, y, rnd.range(2, 7), rnd.range(0.3, 0.8));
    }
    // rolling hills of crystals at the bottom
    for (int layer = 0; layer < 2; ++layer) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        for (int i = 0; i <= 16; ++i) {
            double x = w * i / 16.0;
            // Odd points rise 30 to 80 units above the base line and even ones at most 25, which
            // makes a row of jagged peaks. With h = 1000 the back layer's base is at 800, so its
            // peaks lie between 720 and 770; the darker front layer starts from 860.
            double y = h * (layer ? 0.86 : 0.8) - (i % 2 ? rnd.range(30, 80) : rnd.range(0, 25));
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        setColor(cr, layer ? darken(bottom, 0.35) : darken(bottom, 0.15), 0.9);
        cairo_fill(cr);
    }
}

// Paints count wedges evenly around the centre; a count of 0 paints nothing.
void drawRays(cairo_t* cr, double cx, double cy, double r, int count, Rgb c, double alpha) {
    cairo_save(cr);
    for (int i = 0; i < count; ++i) {
        double a = 2 * kPi * i / count;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        // Each wedge fills 45 percent of its share of the circle: with 12 rays the share is 30
        // degrees and the wedge 13.5. cairo_arc adds the straight line from the centre to the
        // start of the arc, and closing the path adds the other side.
        cairo_arc(cr, cx, cy, r, a - kPi / count * 0.45, a + kPi / count * 0.45);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        addStop(g, 0, c, alpha);
        // The colour fades to zero opacity at r, so the rays' curved outer ends do not show.
        addStop(g, 1, c, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    cairo_restore(cr);
}

}  // namespace assetgen
