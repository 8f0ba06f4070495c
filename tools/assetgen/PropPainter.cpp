/*
 * Paints the props' badges and icons as cairo vector drawings. drawPropBadge is the entry that
 * ties them together: it takes its colour from propAccent, paints glow, rim and a dark disc, then
 * hands the middle to the icon painter for the kind, or writes the text from propValueText. The
 * icon painters take a centre and a radius and derive offsets and line widths from that radius, so
 * they scale to any picture size. Layers go on back to front, and later ones hide the loose ends
 * of earlier ones. The clock, hourglass and piggy leave a round line cap or join set on the
 * context, which matters to whatever is stroked next.
 */
#include "PropPainter.h"

#include <cmath>

#include "GemPainter.h"
#include "Palette.h"

namespace assetgen {

// Time and Score have a value to show; the two paint kinds fall to the default and give an empty
// string.
std::string propValueText(PropKind kind, bool bought) {
    switch (kind) {
        case PropKind::Time: return bought ? "+5s" : "+2s";
        case PropKind::Score:
            // The two escapes are the UTF-8 bytes of the multiplication sign. The digit stands in
            // a literal of its own because a hex escape takes in all hex digits that follow, so
            // joined up it would be read as part of the second byte.
            return bought ? "\xC3\x97"
                            "3"
                          : "\xC3\x97"
                            "2";
        default: return "";
    }
}

// drawPropBadge derives its glow, face gradient and outline from this one colour by lightening and
// darkening, so a change here recolours them together. The inner disc and the icons choose their
// own colours from the same flag.
Rgb propAccent(bool bought) {
    return bought ? rgb255(255, 196, 40) : rgb255(120, 210, 255);
}

// handTurn counts turns of the long hand: 0 points straight up, 0.25 to the right, 0.5 down. The
// bells go first, since their centres lie about 1.0r from the middle, right on the rim, and the
// body painted next covers their inner halves.
void drawClockIcon(cairo_t* cr, double cx, double cy, double r, double handTurn, bool bought) {
    Rgb rim = bought ? rgb255(230, 160, 20) : rgb255(70, 140, 220);
    // bells on top
    for (int s = -1; s <= 1; s += 2) {
        // cairo_arc draws a line from the current point if there is one, so each separate shape
        // starts from an empty path.
        cairo_new_path(cr);
        cairo_arc(cr, cx + s * r * 0.62, cy - r * 0.78, r * 0.3, 0, 2 * kPi);
        setColor(cr, rim);
        // Filling with preserve keeps the path for the outline stroke below; a plain cairo_fill
        // would clear it and leave nothing to stroke.
        cairo_fill_preserve(cr);
        setColor(cr, darken(rim, 0.5));
        cairo_set_line_width(cr, r * 0.08);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx, cy - r, cx, cy + r);
    addStop(g, 0, lighten(rim, 0.4));
    addStop(g, 1, darken(rim, 0.2));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // This gives up our own reference. The context holds another for as long as the pattern is its
    // source, so destroying it here is fine even before further painting.
    cairo_pattern_destroy(g);
    setColor(cr, darken(rim, 0.55));
    cairo_set_line_width(cr, r * 0.1);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.76, 0, 2 * kPi);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
    // Twelve ticks, 30 degrees apart, end at 0.68r. Those at k = 0, 3, 6 and 9 start further in,
    // at 0.52r instead of 0.6r, and so come out longer.
    for (int k = 0; k < 12; ++k) {
        double a = k * kPi / 6;
        double r0 = r * (k % 3 == 0 ? 0.52 : 0.6);
        cairo_new_path(cr);
        cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
        cairo_line_to(cr, cx + r * 0.68 * std::cos(a), cy + r * 0.68 * std::sin(a));
        setColor(cr, rgb255(60, 60, 80));
        cairo_set_line_width(cr, r * 0.06);
        cairo_stroke(cr);
    }
    // With y growing downwards, angle 0 points right and angles grow clockwise, so subtracting a
    // quarter turn puts zero at the top. The short hand moves at a twelfth of the speed from a
    // start 1.0 radian past the top. For handTurn 0.25, a1 is 0 (right) and a2 about -0.44. After
    // one whole turn the long hand is back where it began, but the short one stands 30 degrees
    // further on.
    double a1 = 2 * kPi * handTurn - kPi / 2, a2 = 2 * kPi * handTurn / 12 - kPi / 2 + 1.0;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.55 * std::cos(a1), cy + r * 0.55 * std::sin(a1));
    setColor(cr, rgb255(220, 30, 40));
    cairo_set_line_width(cr, r * 0.09);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.38 * std::cos(a2), cy + r * 0.38 * std::sin(a2));
    setColor(cr, rgb255(40, 40, 60));
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The hub goes on after both hands to cover the point where their ends meet.
    cairo_arc(cr, cx, cy, r * 0.1, 0, 2 * kPi);
    setColor(cr, rgb255(40, 40, 60));
    cairo_fill(cr);
    // glass gloss
    cairo_new_path(cr);
    // From pi to 1.5 pi is the upper left quarter of the circle when y grows downwards.
    cairo_arc(cr, cx - r * 0.25, cy - r * 0.3, r * 0.3, kPi, 1.5 * kPi);
    setColor(cr, {1, 1, 1}, 0.6);
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
}

// The handle is painted before the pail and the paint last, so each covers the joins of the one
// before. gemColours must have at least three entries, as the paint takes the one at index 2.
void drawBucketIcon(cairo_t* cr, double cx, double cy, double r, bool bought) {
    Rgb metal = bought ? rgb255(240, 180, 40) : rgb255(170, 190, 215);
    // handle
    cairo_new_path(cr);
    // The arc runs over the top, from just above the left end of the rim to just above the right
    // end. Its radius of 0.7r nearly matches the rim's half width of 0.72r.
    cairo_arc(cr, cx, cy - r * 0.35, r * 0.7, kPi * 1.05, kPi * 1.95);
    setColor(cr, darken(metal, 0.5));
    cairo_set_line_width(cr, r * 0.1);
    cairo_stroke(cr);
    // pail
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r * 0.72, cy - r * 0.35);
    cairo_line_to(cr, cx + r * 0.72, cy - r * 0.35);
    cairo_line_to(cr, cx + r * 0.55, cy + r * 0.8);
    cairo_curve_to(cr, cx + r * 0.3, cy + r * 0.95, cx - r * 0.3, cy + r * 0.95, cx - r * 0.55, cy + r * 0.8);
    cairo_close_path(cr);
    // The gradient runs across the pail with its brightest stop left of the middle, at 0.35, which
    // makes the flat outline look round and lit from the left.
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - r, cy, cx + r, cy);
    addStop(g, 0, darken(metal, 0.25));
    addStop(g, 0.35, lighten(metal, 0.5));
    addStop(g, 1, darken(metal, 0.35));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, darken(metal, 0.6));
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    // paint brimming over in the gem colours
    cairo_new_path(cr);
    // A unit circle under this scale becomes an ellipse as wide as the rim. Path points are
    // transformed as they are added, so the scale can be undone before filling and the shape stays
    // put.
    cairo_save(cr);
    cairo_translate(cr, cx, cy - r * 0.35);
    cairo_scale(cr, r * 0.72, r * 0.2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, gemColours()[2].base);
    cairo_fill(cr);
    // One drip hangs over the front: a curve down its right side, a half circle of 0.09r as the
    // rounded end, and a curve back up. It is slightly lighter than the paint surface so that it
    // stands out where the two overlap.
    cairo_new_path(cr);
    cairo_move_to(cr, cx + r * 0.1, cy - r * 0.4);
    cairo_curve_to(cr, cx + r * 0.5, cy - r * 0.4, cx + r * 0.5, cy + r * 0.1, cx + r * 0.42, cy + r * 0.3);
    cairo_arc(cr, cx + r * 0.42, cy + r * 0.3, r * 0.09, 0, kPi);
    cairo_curve_to(cr, cx + r * 0.3, cy + r * 0.0, cx + r * 0.2, cy - r * 0.2, cx - r * 0.1, cy - r * 0.25);
    cairo_close_path(cr);
    setColor(cr, lighten(gemColours()[2].base, 0.1));
    cairo_fill(cr);
}

// Painted in the order posts, glass tint, sand, gloss, glass outline, caps. The bought flag
// affects the frame colour alone; sand and glass look the same either way.
void drawHourglassIcon(cairo_t* cr, double cx, double cy, double r, double flow, bool bought) {
    Rgb frame = bought ? rgb255(240, 170, 30) : rgb255(90, 160, 235);
    Rgb sand = rgb255(255, 214, 90), sandShade = rgb255(236, 146, 30);
    // The caps take the outer 0.2r at each end and the glass fills the space between. With r = 100
    // and cy = 0, top is -80, bottom is 80, the bulbs are 54 wide to each side and the waist 8.
    const double capH = r * 0.2, capW = r * 0.74, top = cy - r + capH, bottom = cy + r - capH;
    const double bulb = r * 0.54, waist = r * 0.08;
    // Replaces the current path with the glass shape. The tint, the clip for the sand and the
    // final outline all use it, so they cannot drift apart when the shape is changed.
    auto glassPath = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - bulb, top);
        cairo_curve_to(cr, cx - bulb * 1.08, top + r * 0.42, cx - waist, cy - r * 0.22, cx - waist, cy);
        cairo_curve_to(cr, cx - waist, cy + r * 0.22, cx - bulb * 1.08, bottom - r * 0.42, cx - bulb, bottom);
        cairo_line_to(cr, cx + bulb, bottom);
        cairo_curve_to(cr, cx + bulb * 1.08, bottom - r * 0.42, cx + waist, cy + r * 0.22, cx + waist, cy);
        cairo_curve_to(cr, cx + waist, cy - r * 0.22, cx + bulb * 1.08, top + r * 0.42, cx + bulb, top);
        cairo_close_path(cr);
    };
    // posts behind the glass
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        // The posts run 0.2 of a cap's height past the glass at both ends, so the caps painted
        // last cover their ends without a gap.
        roundedRect(cr, cx + s * r * 0.6 - r * 0.07, top - capH * 0.2, r * 0.14, bottom - top + capH * 0.4,
                    r * 0.05);
        setColor(cr, darken(frame, 0.3));
        cairo_fill_preserve(cr);
        setColor(cr, darken(frame, 0.65));
        cairo_set_line_width(cr, r * 0.05);
        cairo_stroke(cr);
    }
    // the glass, pale so that its shape reads on any ground
    glassPath();
    setColor(cr, rgb255(190, 225, 255), 0.45);
    cairo_fill(cr);
    // sand: the top bulb runs down as `flow` turns, the pile below grows, a thin stream between
    double f = flow - std::floor(flow);
    // Taking the floor away keeps f from 0 up to but not including 1, even for a negative flow:
    // -0.25 gives 0.75. The surface sinks from 0.2r to nearly 0.65r below the top, and the waist
    // lies 0.8r below it, so some sand remains above the waist. With r = 100, cy = 0 and f = 0.5,
    // level is -37.5.
    double level = top + r * (0.2 + 0.45 * f);
    // The clip set here trims sand, stream and gloss to the glass. It can be lifted only by
    // restoring the state saved on this line.
    cairo_save(cr);
    glassPath();
    cairo_clip(cr);
    cairo_new_path(cr);
    // The sand's sides reach 1.2 bulb widths out, past the glass, and rely on the clip to follow
    // the curved wall. The lower control points let the surface sag in the middle.
    cairo_move_to(cr, cx - bulb * 1.2, level);
    cairo_curve_to(cr, cx - bulb * 0.4, level + r * 0.06, cx + bulb * 0.4, level + r * 0.06, cx + bulb * 1.2,
                   level);
    cairo_line_to(cr, cx + bulb * 1.2, cy);
    cairo_line_to(cr, cx - bulb * 1.2, cy);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - bulb, 0, cx + bulb, 0);
    addStop(g, 0, sandShade);
    addStop(g, 0.4, sand);
    addStop(g, 1, sandShade);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The pile's peak grows from 0.22r to almost 0.6r above the bottom, which keeps it at least
    // 0.2r under the waist. With r = 100, cy = 0 and f = 0.5 the peak is at 39. The pile uses the
    // same gradient as the top sand, so the pattern is destroyed after this second fill.
    double pile = bottom - r * (0.22 + 0.38 * f);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - bulb * 1.2, bottom);
    cairo_line_to(cr, cx - bulb * 1.2, bottom - r * 0.06);
    cairo_curve_to(cr, cx - bulb * 0.5, bottom - r * 0.1, cx - r * 0.12, pile, cx, pile);
    cairo_curve_to(cr, cx + r * 0.12, pile, cx + bulb * 0.5, bottom - r * 0.1, cx + bulb * 1.2,
                   bottom - r * 0.06);
    cairo_line_to(cr, cx + bulb * 1.2, bottom);
    cairo_close_path(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_new_path(cr);
    // The stream ends at the peak of the pile and so gets shorter as the pile grows.
    cairo_move_to(cr, cx, cy - r * 0.05);
    cairo_line_to(cr, cx, pile);
    setColor(cr, sand);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    // gloss down the left of both bulbs
    for (int s = -1; s <= 1; s += 2) {
        double y0 = s < 0 ? top + r * 0.12 : cy + r * 0.2, y1 = s < 0 ? cy - r * 0.2 : bottom - r * 0.12;
        cairo_new_path(cr);
        cairo_move_to(cr, cx - bulb * 0.62, y0);
        cairo_curve_to(cr, cx - bulb * 0.75, (y0 + y1) / 2, cx - bulb * 0.55, (y0 + y1) / 2, cx - r * 0.14,
                       y1);
        setColor(cr, {1, 1, 1}, 0.7);
        cairo_set_line_width(cr, r * 0.07);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // Lifts the clip before the outline is stroked; otherwise the outer half of that line would be
    // cut off.
    cairo_restore(cr);
    glassPath();
    setColor(cr, rgb255(230, 245, 255), 0.95);
    cairo_set_line_width(cr, r * 0.07);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // the two caps, over the ends of the glass and the posts
    for (int s = -1; s <= 1; s += 2) {
        double y = s < 0 ? cy - r : cy + r - capH;
        cairo_new_path(cr);
        roundedRect(cr, cx - capW, y, 2 * capW, capH, capH * 0.4);
        cairo_pattern_t* m = cairo_pattern_create_linear(0, y, 0, y + capH);
        addStop(m, 0, lighten(frame, 0.5));
        addStop(m, 0.5, frame);
        addStop(m, 1, darken(frame, 0.3));
        cairo_set_source(cr, m);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(m);
        setColor(cr, darken(frame, 0.65));
        cairo_set_line_width(cr, r * 0.06);
        cairo_stroke(cr);
    }
}

// The pig faces right: snout and eye lie on the right, tail and wing on the left. Apart from the
// halo, the colours do not depend on the bought flag.
void drawPiggyIcon(cairo_t* cr, double cx, double cy, double r, bool bought) {
    const Rgb pink = rgb255(255, 176, 200), pinkDark = rgb255(232, 112, 152), ink = rgb255(120, 30, 70);
    // Centred on the whole figure, halo and legs included.
    cy += r * 0.16;
    // Later parts are placed from this body centre. The halo's outline reaches about 1.23r above
    // by and the legs about 0.72r below it, which is why the body sits lower than the centre
    // passed in.
    const double bx = cx - r * 0.06, by = cy, brx = r * 0.78, bry = r * 0.6;
    // Builds the body ellipse afresh for the fill, the clip around the patches and the outline,
    // because each of those uses up the path.
    auto bodyPath = [&] {
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, bx, by);
        cairo_scale(cr, brx, bry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
    };
    // Strokes and then clears the current path, so a caller that also wants the shape filled must
    // do so first, with preserve.
    auto outline = [&](double width) {
        setColor(cr, ink);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // wing on the back, behind the body
    cairo_new_path(cr);
    cairo_move_to(cr, bx - r * 0.1, by - bry * 0.7);
    cairo_curve_to(cr, bx - r * 0.3, by - r * 1.05, bx - r * 0.75, by - r * 1.05, bx - r * 0.95,
                   by - r * 0.85);
    cairo_curve_to(cr, bx - r * 0.8, by - r * 0.75, bx - r * 0.85, by - r * 0.68, bx - r * 0.95,
                   by - r * 0.62);
    cairo_curve_to(cr, bx - r * 0.78, by - r * 0.5, bx - r * 0.75, by - r * 0.45, bx - r * 0.82,
                   by - r * 0.36);
    cairo_curve_to(cr, bx - r * 0.55, by - r * 0.3, bx - r * 0.3, by - r * 0.35, bx - r * 0.1,
                   by - bry * 0.7);
    cairo_close_path(cr);
    setColor(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    outline(r * 0.06);
    // legs, the far pair darker
    const double legs[4] = {-0.5, 0.3, -0.28, 0.52};
    for (int k = 0; k < 4; ++k) {
        cairo_new_path(cr);
        roundedRect(cr, bx + legs[k] * r - r * 0.11, by + bry * 0.55, r * 0.22, r * 0.36, r * 0.08);
        setColor(cr, k < 2 ? pinkDark : pink);
        cairo_fill_preserve(cr);
        outline(r * 0.06);
    }
    // curly tail
    cairo_new_path(cr);
    cairo_move_to(cr, bx - brx * 0.98, by - r * 0.05);
    cairo_curve_to(cr, bx - r * 1.05, by - r * 0.12, bx - r * 1.08, by - r * 0.3, bx - r * 0.96,
                   by - r * 0.3);
    cairo_curve_to(cr, bx - r * 0.86, by - r * 0.3, bx - r * 0.88, by - r * 0.16, bx - r * 0.98,
                   by - r * 0.18);
    // Stroking one path twice, wide in ink and then half as wide in pink, leaves an edge of 0.035r
    // on either side of the tail.
    setColor(cr, ink);
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke_preserve(cr);
    setColor(cr, pinkDark);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    // body
    bodyPath();
    cairo_pattern_t* g = cairo_pattern_create_radial(bx - r * 0.2, by - r * 0.3, r * 0.1, bx, by, brx);
    addStop(g, 0, lighten(pink, 0.5));
    addStop(g, 0.6, pink);
    addStop(g, 1, pinkDark);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // four patches of paint on its side, one per gem colour the prop paints with
    cairo_save(cr);
    bodyPath();
    cairo_clip(cr);
    // Position and size are fractions of r measured from the body centre; colour is an index into
    // gemColours, which needs at least five entries for the indices used below.
    struct Patch {
        double x, y, size;
        int colour;
    };
    const Patch patches[4] = {
        {-0.5, -0.08, 0.21, 2}, {-0.06, -0.26, 0.17, 3}, {-0.24, 0.32, 0.2, 1}, {0.2, 0.3, 0.16, 4}};
    for (const Patch& p : patches) {
        const GemColour& gc = gemColours()[p.colour];
        double x = bx + p.x * r, y = by + p.y * r, s = p.size * r;
        // a round spot of paint with a drop beside it
        cairo_new_path(cr);
        cairo_arc(cr, x, y, s, 0, 2 * kPi);
        // Starts a separate outline, so that no line joins the spot to its drop. The drop sits at
        // 1.3s with a radius of 0.3s and therefore just touches the spot. Its direction comes from
        // the colour index: 2 gives 3.4 radians, to the left and slightly up.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + s * 1.3 * std::cos(p.colour * 1.7), y + s * 1.3 * std::sin(p.colour * 1.7), s * 0.3,
                  0, 2 * kPi);
        setColor(cr, gc.base);
        cairo_fill_preserve(cr);
        setColor(cr, gc.dark, 0.8);
        cairo_set_line_width(cr, r * 0.03);
        cairo_stroke(cr);
    }
    // The clip is dropped before the body outline is drawn, which then runs at full width over the
    // cut edges of the patches.
    cairo_restore(cr);
    bodyPath();
    outline(r * 0.07);
    // coin slot on the back
    cairo_new_path(cr);
    roundedRect(cr, bx - r * 0.2, by - bry * 0.84, r * 0.34, r * 0.08, r * 0.04);
    setColor(cr, ink);
    cairo_fill(cr);
    // ear
    cairo_new_path(cr);
    cairo_move_to(cr, bx + r * 0.22, by - bry * 0.8);
    cairo_curve_to(cr, bx + r * 0.26, by - r * 0.78, bx + r * 0.3, by - r * 0.86, bx + r * 0.34,
                   by - r * 0.9);
    cairo_curve_to(cr, bx + r * 0.46, by - r * 0.78, bx + r * 0.54, by - r * 0.6, bx + r * 0.54,
                   by - bry * 0.62);
    cairo_close_path(cr);
    setColor(cr, pinkDark);
    cairo_fill_preserve(cr);
    outline(r * 0.06);
    // snout with nostrils
    const double sx = bx + brx * 0.98, sy = by + r * 0.04;
    cairo_new_path(cr);
    cairo_save(cr);
    // Scaling applies to the ellipse's path alone and is undone before the outline, which would
    // otherwise come out thicker one way than the other.
    cairo_translate(cr, sx, sy);
    cairo_scale(cr, r * 0.2, r * 0.26);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, lighten(pinkDark, 0.25));
    cairo_fill_preserve(cr);
    outline(r * 0.06);
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, sx + r * 0.03, sy + s * r * 0.08);
        cairo_scale(cr, r * 0.04, r * 0.055);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        setColor(cr, ink);
        cairo_fill(cr);
    }
    // eye and cheek
    cairo_new_path(cr);
    cairo_arc(cr, bx + r * 0.46, by - r * 0.17, r * 0.085, 0, 2 * kPi);
    setColor(cr, rgb255(40, 20, 40));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, bx + r * 0.43, by - r * 0.2, r * 0.03, 0, 2 * kPi);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, bx + r * 0.5, by + r * 0.08, r * 0.08, 0, 2 * kPi);
    setColor(cr, rgb255(255, 110, 140), 0.7);
    cairo_fill(cr);
    // the halo that makes it an angel
    Rgb halo = bought ? rgb255(255, 214, 60) : rgb255(200, 235, 255);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, bx + r * 0.36, by - r * 1.06);
    cairo_scale(cr, r * 0.3, r * 0.1);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, darken(halo, 0.55));
    // The same wide then narrow stroke as on the tail gives the ring a dark edge on both its inner
    // and outer side.
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke_preserve(cr);
    setColor(cr, halo);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
}

// phase runs from 0 to 1 over one animation cycle. The bought badge's star shape turns by a
// twelfth of a circle, the spacing of its twelve points, and the sparkle's sine completes one
// period, so both close the loop. On a free badge, phase moves nothing but the hourglass sand.
void drawPropBadge(cairo_t* cr, PropKind kind, bool bought, double cx, double cy, double r, double phase) {
    Rgb accent = propAccent(bought);
    radialGlow(cr, cx, cy, r * 1.5, accent, 0.6);
    cairo_new_path(cr);
    if (bought)
        starPath(cr, cx, cy, r * 1.12, r * 0.95, 12, 2 * kPi * phase / 12);
    else
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx, cy - r, cx, cy + r);
    addStop(g, 0, lighten(accent, 0.55));
    addStop(g, 1, darken(accent, 0.25));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, darken(accent, 0.65));
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * kPi);
    setColor(cr, bought ? rgb255(120, 40, 10) : rgb255(20, 50, 110));
    cairo_fill(cr);
    switch (kind) {
        case PropKind::Time: drawHourglassIcon(cr, cx, cy, r * 0.7, phase, bought); break;
        case PropKind::Score:
            outlinedText(cr, propValueText(kind, bought), cx, cy, r * 0.95, {1, 1, 0.8}, rgb255(255, 190, 30),
                         rgb255(90, 30, 0), r * 0.09);
            break;
        // The bucket's handle rises further above its centre than the pail reaches below it, so it
        // is moved down a little to look centred in the disc.
        case PropKind::PaintOne: drawBucketIcon(cr, cx, cy + r * 0.05, r * 0.62, bought); break;
        case PropKind::PaintFour: drawPiggyIcon(cr, cx, cy, r * 0.76, bought); break;
    }
    // The sparkle's size factor swings between 0.2 and 1: at phase 0.25 it is 0.45r across its
    // size argument, at 0.75 it is 0.09r.
    if (bought)
        drawSparkle(cr, cx + r * 0.7, cy - r * 0.7, r * 0.45 * (0.6 + 0.4 * std::sin(2 * kPi * phase)), 1);
}

}  // namespace assetgen
