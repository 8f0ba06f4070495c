/*
 * Gives the picture painters their cairo helpers: surfaces, colours, closed paths, text, glows and
 * a repeatable random sequence. The shape functions only append to the context's current path,
 * while outlinedText, plainText and radialGlow paint at once, inside a save and restore pair. Both
 * text painters build their glyphs through textPathCentred, which asks the phrasebook for the
 * words, splits them into runs by font and lays the runs out as one path. Drawing a text therefore
 * also records it in the phrasebook.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Phrasebook.h"

namespace assetgen {

// The deleter makes the last copy of the pointer call cairo_surface_destroy. Cairo reports a
// failure through the surface's status, not through a null pointer.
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

// Linear per channel and not clamped: t = 0 gives a, t = 1 gives b. Lightening a channel of 0.2 by
// 0.5 gives 0.2 + 0.8 * 0.5 = 0.6.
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
    // A radius above half the shorter side would make the corner arcs overlap: 40 × 10 with r = 8
    // is drawn with r = 5.
    r = std::fmin(r, std::fmin(w, h) / 2);
    // Without a new sub-path, cairo_arc would draw a line from the previous current point. Between
    // the four arcs that same joining line is wanted: it forms the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Subtracting a quarter turn puts the first tip at the top, as y runs down. Five points
        // give ten corners, 36 degrees apart, alternating between outer and inner.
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

void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        // The first corner is at the top here too, so four sides without rotation make a diamond,
        // not an upright square.
        double a = rotation - kPi / 2 + i * 2 * kPi / sides;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

namespace {

// DejaVu Sans has no Japanese and Droid Sans Fallback no Latin: each run of text is set in the face
// that has its characters.
struct TextRun {
    std::string text;
    bool latin;
};

// Decodes UTF-8 by hand and expects valid input. The lead byte gives the length, and each
// following byte adds six bits: E3 82 B3 becomes 0x30B3, a katakana sign. "10コンボ！" splits into
// "10" and "コンボ！".
std::vector<TextRun> splitRuns(const std::string& text) {
    std::vector<TextRun> runs;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        unsigned code = lead < 0x80   ? lead
                        : lead < 0xE0 ? lead & 0x1F
                        : lead < 0xF0 ? lead & 0x0F
                                      : lead & 0x07;
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        // Kana, kanji and the fullwidth forms; signs such as the multiplication sign stay in DejaVu.
        bool latin = !((code >= 0x3000 && code <= 0x9FFF) || (code >= 0xFF00 && code <= 0xFFEF));
        if (runs.empty() || runs.back().latin != latin) runs.push_back({"", latin});
        runs.back().text += text.substr(i, length);
        // May step past the end when the last character is cut short; substr has then taken what
        // was there and the loop ends.
        i += length;
    }
    return runs;
}

void selectFace(cairo_t* cr, bool latin, bool bold) {
    cairo_select_font_face(cr, latin ? "DejaVu Sans" : "Droid Sans Fallback", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

}  // namespace

// Replaces the context's current path with the text's outline and leaves it for the caller to
// paint. It also changes the selected font, so callers wrap it in a save and restore.
static void textPathCentred(cairo_t* cr, const std::string& english, double cx, double cy, double size,
                            bool bold) {
    const std::string text = textToDraw(english);
    std::vector<TextRun> runs = splitRuns(text);
    // Measure the runs together: the ink's left edge, its width and its vertical extent.
    auto measure = [&](double fontSize, double& left, double& inkWidth, double& top, double& bottom) {
        double pen = 0;
        left = 0, inkWidth = 0, top = 0, bottom = 0;
        bool first = true;
        for (const TextRun& run : runs) {
            selectFace(cr, run.latin, bold);
            cairo_set_font_size(cr, fontSize);
            cairo_text_extents_t e;
            cairo_text_extents(cr, run.text.c_str(), &e);
            if (first) left = e.x_bearing;
            // Overwritten by each run, so the last one sets the right edge. With bearing 1, width
            // 20, advance 22, then bearing 2, width 30, the ink is 22 + 2 + 30 - 1 = 53 wide.
            inkWidth = pen + e.x_bearing + e.width - left;
            top = first ? e.y_bearing : std::min(top, e.y_bearing);
            bottom = first ? e.y_bearing + e.height : std::max(bottom, e.y_bearing + e.height);
            pen += e.x_advance;
            first = false;
        }
    };
    double left, inkWidth, top, bottom;
    measure(size, left, inkWidth, top, bottom);
    // A translation may run longer than the English the picture was made for: it is set smaller to
    // stay inside the picture, the English never.
    cairo_surface_t* target = cairo_get_target(cr);
    double room = cairo_image_surface_get_width(target) * 0.92;
    // On a picture 200 wide the room is 184, so a translation measuring 230 is set at 0.8 of its
    // size. The check on room keeps the size from becoming zero.
    if (text != english && inkWidth > room && room > 0) {
        size *= room / inkWidth;
        measure(size, left, inkWidth, top, bottom);
    }
    cairo_new_path(cr);
    // Centres the ink, not the advance box. With top = -30 and bottom = 10 the baseline lands at
    // cy + 10, and the ink spans cy - 20 to cy + 20.
    double x = cx - inkWidth / 2 - left, y = cy - (bottom - top) / 2 - top;
    for (const TextRun& run : runs) {
        selectFace(cr, run.latin, bold);
        cairo_set_font_size(cr, size);
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, run.text.c_str());
        cairo_text_extents_t e;
        cairo_text_extents(cr, run.text.c_str(), &e);
        x += e.x_advance;
    }
}

void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb top,
                  Rgb bottom, Rgb outline, double outlineWidth) {
    cairo_save(cr);
    // Shadow first, so the outline reads on light and dark backgrounds alike.
    cairo_save(cr);
    cairo_translate(cr, 0, outlineWidth * 0.6 + 1);
    textPathCentred(cr, text, cx, cy, size, true);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A stroke straddles its path, so double the width leaves outlineWidth showing outside the
    // letters.
    cairo_set_line_width(cr, outlineWidth * 2);
    setColor(cr, {0, 0, 0}, 0.35);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    // The fill above consumed the path, and cairo_restore does not bring paths back, so it is
    // built again. The phrasebook thus notes the text twice.
    textPathCentred(cr, text, cx, cy, size, true);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, outlineWidth * 2);
    setColor(cr, outline);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - size * 0.45, 0, cy + size * 0.4);
    addStop(g, 0, top);
    addStop(g, 1, bottom);
    cairo_set_source(cr, g);
    // Filling after the stroke covers the outline's inner half, which keeps the letters at full
    // weight.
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

void radialGlow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    if (r <= 0 || alpha <= 0) return;
    cairo_save(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    addStop(g, 0, c, alpha);
    addStop(g, 0.4, c, alpha * 0.55);
    addStop(g, 1, c, 0);
    cairo_set_source(cr, g);
    // Appends to the current path, so a path left open by the caller would be filled with the glow
    // too.
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// The order of the shifts fixes the sequence, and with it the pictures. State 1 is followed by
// 270369; a state of zero would stay zero.
unsigned int Random::next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

double Random::uniform() {
    // Keeps the upper 24 bits and divides by 2^24, so the largest result is 16777215 / 16777216,
    // just below 1.
    return (next() >> 8) / 16777216.0;
}

}  // namespace assetgen
