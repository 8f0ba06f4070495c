#include "PropPainter.h"

#include <cmath>

#include "GemPainter.h"
#include "Palette.h"

namespace assetgen {

std::string propValueText(PropKind kind, bool bought) {
    switch (kind) {
        case PropKind::Time: return bought ? "+5s" : "+2s";
        case PropKind::Score:
            return bought ? "\xC3\x97"
                            "3"
                          : "\xC3\x97"
                            "2";
        default: return "";
    }
}

Rgb propAccent(bool bought) {
    return bought ? rgb255(255, 196, 40) : rgb255(120, 210, 255);
}

void drawClockIcon(cairo_t* cr, double cx, double cy, double r, double handTurn, bool bought) {
    Rgb rim = bought ? rgb255(230, 160, 20) : rgb255(70, 140, 220);
    // bells on top
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        cairo_arc(cr, cx + s * r * 0.62, cy - r * 0.78, r * 0.3, 0, 2 * kPi);
        setColor(cr, rim);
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
    cairo_pattern_destroy(g);
    setColor(cr, darken(rim, 0.55));
    cairo_set_line_width(cr, r * 0.1);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.76, 0, 2 * kPi);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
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
    cairo_arc(cr, cx, cy, r * 0.1, 0, 2 * kPi);
    setColor(cr, rgb255(40, 40, 60));
    cairo_fill(cr);
    // glass gloss
    cairo_new_path(cr);
    cairo_arc(cr, cx - r * 0.25, cy - r * 0.3, r * 0.3, kPi, 1.5 * kPi);
    setColor(cr, {1, 1, 1}, 0.6);
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
}

void drawBucketIcon(cairo_t* cr, double cx, double cy, double r, bool bought) {
    Rgb metal = bought ? rgb255(240, 180, 40) : rgb255(170, 190, 215);
    // handle
    cairo_new_path(cr);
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
    cairo_save(cr);
    cairo_translate(cr, cx, cy - r * 0.35);
    cairo_scale(cr, r * 0.72, r * 0.2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, gemColours()[2].base);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx + r * 0.1, cy - r * 0.4);
    cairo_curve_to(cr, cx + r * 0.5, cy - r * 0.4, cx + r * 0.5, cy + r * 0.1, cx + r * 0.42, cy + r * 0.3);
    cairo_arc(cr, cx + r * 0.42, cy + r * 0.3, r * 0.09, 0, kPi);
    cairo_curve_to(cr, cx + r * 0.3, cy + r * 0.0, cx + r * 0.2, cy - r * 0.2, cx - r * 0.1, cy - r * 0.25);
    cairo_close_path(cr);
    setColor(cr, lighten(gemColours()[2].base, 0.1));
    cairo_fill(cr);
}

void drawSwirlIcon(cairo_t* cr, double cx, double cy, double r, double turn) {
    for (int q = 0; q < 4; ++q) {
        double a0 = 2 * kPi * turn + q * kPi / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a0 + kPi / 2);
        cairo_close_path(cr);
        const GemColour& gc = gemColours()[q == 3 ? 4 : q];
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        addStop(g, 0, gc.light);
        addStop(g, 1, gc.base);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    setColor(cr, rgb255(40, 30, 60));
    cairo_set_line_width(cr, r * 0.1);
    cairo_stroke(cr);
    for (int q = 0; q < 4; ++q) {
        double a = 2 * kPi * turn + q * kPi / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        setColor(cr, {1, 1, 1}, 0.9);
        cairo_set_line_width(cr, r * 0.08);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx - r * 0.3, cy - r * 0.3, r * 0.22, 0, 2 * kPi);
    setColor(cr, {1, 1, 1}, 0.5);
    cairo_fill(cr);
}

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
        case PropKind::Time: drawClockIcon(cr, cx, cy + r * 0.06, r * 0.56, phase, bought); break;
        case PropKind::Score:
            outlinedText(cr, propValueText(kind, bought), cx, cy, r * 0.95, {1, 1, 0.8}, rgb255(255, 190, 30),
                         rgb255(90, 30, 0), r * 0.09);
            break;
        case PropKind::PaintOne: drawBucketIcon(cr, cx, cy + r * 0.05, r * 0.62, bought); break;
        case PropKind::PaintFour: drawSwirlIcon(cr, cx, cy, r * 0.6, phase * 0.25); break;
    }
    if (bought)
        drawSparkle(cr, cx + r * 0.7, cy - r * 0.7, r * 0.45 * (0.6 + 0.4 * std::sin(2 * kPi * phase)), 1);
}

}  // namespace assetgen
