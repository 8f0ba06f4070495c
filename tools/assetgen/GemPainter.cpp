/*
 * Paints a gem with cairo in layers, from the shadow and body gradient up to the gloss, face and
 * glint. The outline points for a colour number, centred on the origin, are computed once per gem
 * and traced again at other scales and offsets, so shadow, body, table and rim share one shape.
 * Cairo's current path is shared state between these functions: tracing appends to it, while
 * fills, strokes and clips consume it unless the preserving call is used.
 */
#include "GemPainter.h"

#include <cmath>
#include <vector>

#include "Palette.h"

namespace assetgen {
namespace {

struct Pt {
    double x, y;
};

// Key points of the outline in drawing order; facets run from each to the table's copy of it.
std::vector<Pt> outlinePoints(int colour, double r) {
    std::vector<Pt> pts;
    switch (colour) {
        case 0: {  // heart, sampled from the classic parametric curve
            const int n = 96;
            for (int i = 0; i < n; ++i) {
                double t = 2 * kPi * i / n;
                double x = 16 * std::pow(std::sin(t), 3);
                double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
                // The curve's y runs from about 12 at the lobes to -17 at the tip, so adding 2.5
                // centres it, and the minus turns it over for cairo's downward y. The tip, t = pi,
                // lands at 14.5 / 15.5, about 0.94 r below the centre.
                pts.push_back({x * r / 16.0, -(y + 2.5) * r / 15.5});
            }
            break;
        }
        case 1: {  // square emerald cut: a square with bevelled corners
            double s = 0.86 * r, c = 0.28 * r;
            pts = {{-s + c, -s}, {s - c, -s}, {s, -s + c}, {s, s - c},
                   {s - c, s},   {-s + c, s}, {-s, s - c}, {-s, -s + c}};
            break;
        }
        case 2: {  // round brilliant
            const int n = 96;
            for (int i = 0; i < n; ++i) {
                double a = 2 * kPi * i / n - kPi / 2;
                pts.push_back({0.98 * r * std::cos(a), 0.98 * r * std::sin(a)});
            }
            break;
        }
        case 3: {  // five-pointed star with full arms
            for (int i = 0; i < 10; ++i) {
                double a = -kPi / 2 + i * kPi / 5;
                double rr = (i % 2 == 0) ? 1.1 * r : 0.6 * r;
                pts.push_back({rr * std::cos(a), rr * std::sin(a) + 0.06 * r});
            }
            break;
        }
        default: {  // trillion: a triangle pointing up with clipped corners
            const double R = 1.2 * r, cut = 0.16;
            Pt v[3];
            for (int i = 0; i < 3; ++i) {
                double a = -kPi / 2 + i * 2 * kPi / 3;
                v[i] = {R * std::cos(a), R * std::sin(a) + 0.2 * r};
            }
            for (int i = 0; i < 3; ++i) {
                // Corner a becomes two points 16% along its sides, first towards the previous
                // corner p, then towards the next corner b. Swapped, the outline would cross
                // itself at the corners.
                Pt a = v[i], b = v[(i + 1) % 3], p = v[(i + 2) % 3];
                pts.push_back({a.x + (p.x - a.x) * cut, a.y + (p.y - a.y) * cut});
                pts.push_back({a.x + (b.x - a.x) * cut, a.y + (b.y - a.y) * cut});
            }
            break;
        }
    }
    return pts;
}

bool isSmooth(int colour) {
    return colour == 0 || colour == 2;
}

void tracePoints(cairo_t* cr, const std::vector<Pt>& pts, double cx, double cy, double scale) {
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < pts.size(); ++i) {
        double x = cx + pts[i].x * scale, y = cy + pts[i].y * scale;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Facet key points: smooth shapes get eight evenly spaced samples.
std::vector<Pt> facetPoints(int colour, const std::vector<Pt>& pts) {
    if (!isSmooth(colour)) return pts;
    std::vector<Pt> out;
    // The 96 outline points give a step of 8, so indexes 0, 8 … 88 yield twelve facet corners. A
    // non-empty outline of fewer than 12 points would make the step 0 and the loop endless.
    for (size_t i = 0; i < pts.size(); i += pts.size() / 12) out.push_back(pts[i]);
    return out;
}

void drawFace(cairo_t* cr, int colour, double cx, double cy, double r, const GemPose& pose) {
    double fy = cy + (colour == 4 ? 0.32 * r : colour == 3 ? 0.12 * r : colour == 0 ? -0.02 * r : 0.06 * r);
    double ex = (colour == 4 ? 0.24 : 0.27) * r;
    double erx = 0.14 * r, ery = 0.18 * r;
    for (int side = -1; side <= 1; side += 2) {
        double x = cx + side * ex, y = fy - 0.04 * r;
        // At 0.15 or less the eye becomes a closed lid, which also keeps the vertical scale below
        // from reaching zero, a matrix cairo rejects.
        if (pose.eyeOpen > 0.15) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, erx, ery * pose.eyeOpen);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            // The path survives the restore but the scale does not, so the stroke below has an
            // even width instead of being squashed with the eye.
            cairo_restore(cr);
            setColor(cr, {1, 1, 1}, 0.96);
            cairo_fill_preserve(cr);
            setColor(cr, darken(gemColours()[colour].dark, 0.5), 0.9);
            cairo_set_line_width(cr, 0.03 * r);
            cairo_stroke(cr);
            // pupil, clipped by the lid
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, erx, ery * pose.eyeOpen);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
            cairo_save(cr);
            // The stroke consumed the eye path, so it was traced again for this clip. With pupilX
            // = 1 the pupil reaches 0.05 r + 0.095 r = 0.145 r, just past the eye's 0.14 r. The
            // enclosing save and restore keep the clip off the other eye.
            cairo_clip(cr);
            double px = x + pose.pupilX * 0.05 * r, py = y + 0.03 * r;
            cairo_arc(cr, px, py, 0.095 * r, 0, 2 * kPi);
            setColor(cr, rgb255(30, 20, 40));
            cairo_fill(cr);
            cairo_arc(cr, px - 0.035 * r, py - 0.04 * r, 0.035 * r, 0, 2 * kPi);
            setColor(cr, {1, 1, 1});
            cairo_fill(cr);
            cairo_restore(cr);
        } else {
            // closed: a happy arc
            cairo_new_path(cr);
            // The angle falls from 0.9 pi to 0.1 pi through pi / 2, which points down in cairo,
            // giving a U-shaped lid; cairo_arc would go the long way over the top.
            cairo_arc_negative(cr, x, y - 0.02 * r, erx * 0.9, kPi * 0.9, kPi * 0.1);
            setColor(cr, rgb255(30, 20, 40), 0.9);
            cairo_set_line_width(cr, 0.055 * r);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
        if (pose.worried) {
            cairo_new_path(cr);
            cairo_move_to(cr, x - side * 0.1 * r, y - 0.3 * r);
            cairo_line_to(cr, x + side * 0.1 * r, y - 0.24 * r);
            setColor(cr, rgb255(30, 20, 40), 0.85);
            cairo_set_line_width(cr, 0.05 * r);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
    // cheeks
    for (int side = -1; side <= 1; side += 2)
        radialGlow(cr, cx + side * 0.42 * r, fy + 0.16 * r, 0.12 * r, {1, 0.55, 0.65}, 0.45);
    // Clears the current point, otherwise a mouth arc would begin with a line from it. Worry wins
    // over a smile, and with neither flag set there is no mouth.
    cairo_new_path(cr);
    if (pose.worried) {
        cairo_arc(cr, cx, fy + 0.22 * r, 0.06 * r, 0, 2 * kPi);
        setColor(cr, rgb255(60, 10, 30), 0.85);
        cairo_fill(cr);
    } else if (pose.smile) {
        cairo_arc(cr, cx, fy + 0.1 * r, 0.12 * r, kPi * 0.2, kPi * 0.8);
        setColor(cr, rgb255(40, 16, 30), 0.85);
        cairo_set_line_width(cr, 0.045 * r);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

}  // namespace

void gemShapePath(cairo_t* cr, int colour, double cx, double cy, double r) {
    tracePoints(cr, outlinePoints(colour, r), cx, cy, 1.0);
}

void drawSparkle(cairo_t* cr, double cx, double cy, double size, double alpha) {
    if (size <= 0.2 || alpha <= 0) return;
    radialGlow(cr, cx, cy, size * 0.7, {1, 1, 1}, alpha * 0.6);
    cairo_new_path(cr);
    starPath(cr, cx, cy, size, size * 0.16, 4, 0);
    setColor(cr, {1, 1, 1}, alpha);
    cairo_fill(cr);
}

void drawGem(cairo_t* cr, int colour, double cx, double cy, double r, const GemPose& pose) {
    // The index is unchecked, so colour must be 0 to 4, although outlinePoints accepts other
    // numbers as the triangle.
    const GemColour& gc = gemColours()[colour];
    Rgb base = lighten(gc.base, pose.glow * 0.35);
    Rgb light = lighten(gc.light, pose.glow * 0.3);
    std::vector<Pt> pts = outlinePoints(colour, r);

    cairo_save(cr);
    // Moving before scaling keeps offsetY in the caller's units and makes squash and stretch act
    // about the gem's centre. From here on the gem is drawn around (0, 0).
    cairo_translate(cr, cx, cy + pose.offsetY);
    cairo_scale(cr, pose.scaleX, pose.scaleY);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    // soft contact shadow
    for (int i = 0; i < 3; ++i) {
        tracePoints(cr, pts, 0, r * 0.06 + i, 1.0 + i * 0.02);
        setColor(cr, {0, 0, 0}, 0.10);
        cairo_fill(cr);
    }

    // body
    tracePoints(cr, pts, 0, 0, 1.0);
    cairo_pattern_t* body = cairo_pattern_create_linear(-r, -r, r, r);
    addStop(body, 0, light);
    addStop(body, 0.45, base);
    addStop(body, 1, gc.dark);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);

    cairo_save(cr);
    cairo_clip(cr);
    // crown facets: alternating light and dark wedges between the rim and the table
    std::vector<Pt> fp = facetPoints(colour, pts);
    const double table = 0.56;
    for (size_t i = 0; i < fp.size(); ++i) {
        Pt a = fp[i], b = fp[(i + 1) % fp.size()];
        cairo_new_path(cr);
        // The overshoot to 1.05 covers the curve between facet corners: on the round gem a chord
        // between two of the twelve points dips to 0.966 of the radius, and 1.05 lifts it to about
        // 1.014. The clip trims the excess.
        cairo_move_to(cr, a.x * 1.05, a.y * 1.05);
        cairo_line_to(cr, b.x * 1.05, b.y * 1.05);
        cairo_line_to(cr, b.x * table, b.y * table - 0.04 * r);
        cairo_line_to(cr, a.x * table, a.y * table - 0.04 * r);
        cairo_close_path(cr);
        double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
        // Ranges from -1.41 to 1.41. A facet squarely towards the light gets white at 0.10 + 0.22
        // * 1.41 = 0.41 when i is even and about 0.29 when odd; the tiny term avoids dividing by
        // zero.
        double facing = -(mx + my) / (std::hypot(mx, my) + 1e-6);  // light from the top left
        if (facing > 0)
            setColor(cr, {1, 1, 1}, 0.10 + 0.22 * facing * ((i % 2) ? 0.6 : 1.0));
        else
            setColor(cr, {0, 0, 0}, 0.06 - 0.16 * facing * ((i % 2) ? 1.0 : 0.6));
        cairo_fill(cr);
    }
    // table
    tracePoints(cr, pts, 0, -0.04 * r, table);
    cairo_pattern_t* tab = cairo_pattern_create_radial(-0.15 * r, -0.25 * r, 0, 0, 0, r * 0.7);
    addStop(tab, 0, lighten(light, 0.3), 0.95);
    addStop(tab, 0.6, base, 0.6);
    addStop(tab, 1, base, 0.2);
    cairo_set_source(cr, tab);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(tab);
    setColor(cr, {1, 1, 1}, 0.25);
    cairo_set_line_width(cr, 0.025 * r);
    cairo_stroke(cr);
    // glow from inside when asked
    if (pose.glow > 0) radialGlow(cr, 0, 0, r * 1.1, {1, 1, 1}, 0.3 * pose.glow);
    cairo_restore(cr);

    // rim: dark outline with a bright inner edge on the lit side
    tracePoints(cr, pts, 0, 0, 1.0);
    setColor(cr, darken(gc.dark, 0.35));
    cairo_set_line_width(cr, 0.075 * r);
    cairo_stroke(cr);
    tracePoints(cr, pts, 0, 0, 0.9);
    cairo_pattern_t* rim = cairo_pattern_create_linear(-r, -r, r * 0.4, r * 0.4);
    addStop(rim, 0, {1, 1, 1}, 0.75);
    addStop(rim, 1, {1, 1, 1}, 0.0);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 0.05 * r);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);

    // gloss
    cairo_save(cr);
    cairo_translate(cr, -0.34 * r, -0.44 * r + (colour == 4 ? 0.22 * r : 0));
    cairo_rotate(cr, -kPi / 5);
    cairo_scale(cr, 0.3 * r, 0.13 * r);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // The tilted ellipse is already in the path, so restoring here leaves the gradient below round
    // and unrotated.
    cairo_restore(cr);
    cairo_pattern_t* gl =
        cairo_pattern_create_radial(-0.34 * r, -0.46 * r, 0, -0.34 * r, -0.46 * r, 0.32 * r);
    addStop(gl, 0, {1, 1, 1}, 0.95);
    addStop(gl, 1, {1, 1, 1}, 0.15);
    cairo_set_source(cr, gl);
    cairo_fill(cr);
    cairo_pattern_destroy(gl);

    if (pose.face) drawFace(cr, colour, 0, 0, r, pose);
    if (pose.glint > 0)
        drawSparkle(cr, -0.46 * r, -0.52 * r + (colour == 4 ? 0.3 * r : 0), 0.42 * r * pose.glint, 0.95);
    cairo_restore(cr);
}

}  // namespace assetgen
