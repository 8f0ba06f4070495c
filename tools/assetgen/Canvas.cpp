/*
 * Drawing helpers over cairo for the asset pictures. A surface is made first, a Painter then opens
 * a context on it for the length of a scope, and the remaining functions draw through that
 * context. The shape functions only add a path, which the caller fills or strokes; the text and
 * glow functions paint at once and restore the graphics state they changed. Colours are plain
 * numbers from 0 to 1, and the random numbers repeat for the same starting state.
 */
#include "Canvas.h"

#include <cmath>

namespace assetgen {

// A new surface starts fully transparent. The deleter ties cairo's surface to the handle's
// lifetime.
Surface makeSurface(int w, int h) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), SurfaceDeleter());
}

int width(const Surface& s) {
    return cairo_image_surface_get_width(s.get());
}
int height(const Surface& s) {
    return cairo_image_surface_get_height(s.get());
}

Painter::Painter(const Surface& s) : m_cr(cairo_create(s.get())) {
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GOOD);
}

Painter::~Painter() {
    cairo_destroy(m_cr);
}

// t is not clamped: 0 gives a, 1 gives b, and 0.25 between 0.2 and 1.0 gives 0.4.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighten(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
Rgb darken(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}
Rgb rgb255(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius beyond half the shorter side would make the corners overlap. A 100 × 20 box with
    // radius 30 gets 10 and so round ends.
    r = std::fmin(r, std::fmin(w, h) / 2);
    // Keeps the first arc from being joined to an earlier point. Cairo itself draws the straight
    // sides between the arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Outer and inner corners alternate, so five points take ten steps of 36 degrees. Without rotation
// the first tip points up.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = rotation - kPi / 2 + i * kPi / points;
        double r = (i % 2 == 0) ? outer : inner;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Six sides give corners 60 degrees apart, the first one straight up when rotation is 0.
void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        double a = rotation - kPi / 2 + i * 2 * kPi / sides;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Replaces the current path with the text, centred by its inked box instead of its advance. With
// width 40, bearing 2 and cx 100 the pen starts at 78, so the ink runs from 80 to 120.
static void textPathCentred(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                            bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text.c_str());
}

void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb top,
                  Rgb bottom, Rgb outline, double outlineWidth) {
    cairo_save(cr);
    // Shadow first, so the outline reads on light and dark backgrounds alike.
    cairo_save(cr);
    // Moves only the shadow, as the inner restore undoes it: an outline of 5 drops it by 4.
    cairo_translate(cr, 0, outlineWidth * 0.6 + 1);
    textPathCentred(cr, text, cx, cy, size, true);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, outlineWidth * 2);
    setColor(cr, {0, 0, 0}, 0.35);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    textPathCentred(cr, text, cx, cy, size, true);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A stroke lies half on each side of the edge. Doubling the width leaves the full outline
    // outside, and the fill covers the inner half.
    cairo_set_line_width(cr, outlineWidth * 2);
    setColor(cr, outline);
    cairo_stroke_preserve(cr);
    // At size 100 and cy 200 the gradient runs from 155 to 240; beyond that the end colours
    // continue.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - size * 0.45, 0, cy + size * 0.4);
    addStop(g, 0, top);
    addStop(g, 1, bottom);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void plainText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb color,
               double alpha, bool bold) {
    cairo_save(cr);
    textPathCentred(cr, text, cx, cy, size, bold);
    setColor(cr, color, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Fades from the centre to nothing at r, fast at first: with radius 50, the alpha is down to 55
// percent at 20 pixels.
void radialGlow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    if (r <= 0 || alpha <= 0) return;
    cairo_save(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    addStop(g, 0, c, alpha);
    addStop(g, 0.4, c, alpha * 0.55);
    addStop(g, 1, c, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// A xorshift step. A state of zero would stay zero, so the generator needs another starting value.
unsigned int Random::next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

double Random::uniform() {
    // The upper 24 bits divided by 2^24 give a value from 0 up to but not including 1.
    return (next() >> 8) / 16777216.0;
}

}  // namespace assetgen
