/*
 * Paints flames, rings, bombs and beams straight into the caller's cairo context. The larger
 * effects are built from the smaller ones: a beam is edged with flame tongues, and a bomb adds
 * glows, a gem or star and a sparkle. Flames, rings and the beam set no operator, so a caller can
 * switch to additive blending around them. Randomness comes from seeds fixed by the code or the
 * arguments, so the same arguments give the same picture.
 */
#include "EffectPainter.h"

#include <cmath>

#include "GemPainter.h"
#include "Palette.h"

namespace assetgen {

void flameTongue(cairo_t* cr, double x, double y, double length, double width, double angle, double heat,
                 double alpha) {
    if (length <= 1 || alpha <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    const Rgb outer = rgb255(230, 40, 10), mid = rgb255(255, 140, 20), core = rgb255(255, 240, 150);
    // Fractions of the full length and width for each layer, painted from the large outer one to
    // the small core.
    const double layers[3][2] = {{1.0, 1.0}, {0.72, 0.7}, {0.45, 0.42}};
    const Rgb colours[3] = {mix(outer, mid, heat * 0.5), mix(mid, core, heat * 0.4),
                            mix(core, {1, 1, 1}, heat * 0.6)};
    for (int l = 0; l < 3; ++l) {
        double L = length * layers[l][0], W = width * layers[l][1] / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -L);
        cairo_curve_to(cr, W * 0.35, -L * 0.6, W * 1.2, -L * 0.25, W, 0);
        // The base is rounded and dips 0.675 W below the anchor point, so a tongue set on an edge
        // reaches a little past it.
        cairo_curve_to(cr, W * 0.8, W * 0.9, -W * 0.8, W * 0.9, -W, 0);
        cairo_curve_to(cr, -W * 1.2, -L * 0.25, -W * 0.35, -L * 0.6, 0, -L);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, -L);
        addStop(g, 0, colours[l], alpha * (l == 0 ? 0.75 : 0.9));
        addStop(g, 0.7, colours[l], alpha * (l == 0 ? 0.45 : 0.7));
        // Zero alpha at the tip lets the flame dissolve instead of ending in a hard point.
        addStop(g, 1, colours[l], 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        // The context keeps its own reference to its source, so ours must be dropped here or one
        // pattern leaks per layer.
        cairo_pattern_destroy(g);
    }
    cairo_restore(cr);
}

// The stroke straddles the radius, so the ring reaches radius + lineWidth / 2. Colour and line
// width stay changed in the context afterwards.
void ring(cairo_t* cr, double cx, double cy, double radius, double lineWidth, Rgb c, double alpha) {
    if (radius <= 0 || lineWidth <= 0 || alpha <= 0) return;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    setColor(cr, c, alpha);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

// The radius r covers the body only. The spark's glow reaches 1.3 r + 0.55 r = 1.85 r above the
// centre, times the pulse, so the frame needs that much headroom.
void drawBomb(cairo_t* cr, double cx, double cy, double r, int emblem, double sparkPhase, double pulse) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, pulse, pulse);
    // coloured aura, so a bomb of each colour still reads as that colour's
    Rgb aura = emblem >= 0 ? gemColours()[emblem].base : rgb255(255, 120, 30);
    radialGlow(cr, 0, 0, r * 1.35, aura, 0.55);
    // cap and fuse
    cairo_new_path(cr);
    roundedRect(cr, -r * 0.28, -r * 1.12, r * 0.56, r * 0.34, r * 0.08);
    setColor(cr, rgb255(120, 120, 135));
    cairo_fill_preserve(cr);
    setColor(cr, rgb255(30, 30, 40));
    cairo_set_line_width(cr, r * 0.06);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -r * 1.1);
    cairo_curve_to(cr, r * 0.1, -r * 1.5, r * 0.5, -r * 1.45, r * 0.62, -r * 1.3);
    setColor(cr, rgb255(120, 80, 40));
    cairo_set_line_width(cr, r * 0.12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // body
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_pattern_t* g = cairo_pattern_create_radial(-r * 0.35, -r * 0.4, r * 0.05, 0, 0, r);
    addStop(g, 0, rgb255(120, 124, 150));
    addStop(g, 0.5, rgb255(46, 48, 66));
    addStop(g, 1, rgb255(12, 12, 20));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, rgb255(5, 5, 10));
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    // gloss
    cairo_save(cr);
    // A unit circle under a turned, stretched matrix gives the tilted ellipse. The path is not
    // part of the saved state, so it survives the restore and is filled after it.
    cairo_translate(cr, -r * 0.38, -r * 0.42);
    cairo_rotate(cr, -kPi / 4);
    cairo_scale(cr, r * 0.32, r * 0.16);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, {1, 1, 1}, 0.55);
    cairo_fill(cr);
    if (emblem >= 0) {
        GemPose pose;
        pose.face = false;
        drawGem(cr, emblem, 0, r * 0.08, r * 0.42, pose);
    } else {
        starPath(cr, 0, r * 0.05, r * 0.42, r * 0.18, 5, 0);
        setColor(cr, rgb255(255, 200, 40));
        cairo_fill_preserve(cr);
        setColor(cr, rgb255(120, 60, 0));
        cairo_set_line_width(cr, r * 0.05);
        cairo_stroke(cr);
    }
    // the burning end of the fuse
    double sx = r * 0.64, sy = -r * 1.3;
    // Three whole cycles per phase keep the loop seamless; the factor swings between 0.5 and 1.
    double flick = 0.75 + 0.25 * std::sin(2 * kPi * sparkPhase * 3);
    radialGlow(cr, sx, sy, r * 0.55 * flick, rgb255(255, 170, 40), 0.9);
    // The seed follows the phase, so the sparks take new directions from frame to frame: phase
    // 0.25 gives 250 + 7 = 257. The phase must not be negative, as it is cast to unsigned.
    Random rnd(static_cast<unsigned>(sparkPhase * 1000) + 7);
    for (int i = 0; i < 6; ++i) {
        double a = rnd.range(0, 2 * kPi), d = rnd.range(r * 0.15, r * 0.55);
        cairo_new_path(cr);
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, sx + d * std::cos(a), sy + d * std::sin(a));
        setColor(cr, rgb255(255, 240, 160), 0.9);
        cairo_set_line_width(cr, r * 0.04);
        cairo_stroke(cr);
    }
    drawSparkle(cr, sx, sy, r * 0.32 * flick, 1.0);
    cairo_restore(cr);
}

void fireBeam(cairo_t* cr, double cx, double cy, double length, double width, double phase, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // the beam: a long soft capsule, hot in the middle
    const Rgb outer = rgb255(255, 90, 20), core = rgb255(255, 250, 210);
    for (int l = 0; l < 3; ++l) {
        // Both are half sizes. Each inner layer is narrower and slightly shorter, which leaves a
        // coloured rim around the hot core.
        double w = width * (1.0 - l * 0.3) / 2, L = length / 2 * (1.0 - l * 0.06);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -L);
        cairo_curve_to(cr, w, -L * 0.8, w, L * 0.8, 0, L);
        cairo_curve_to(cr, -w, L * 0.8, -w, -L * 0.8, 0, -L);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(-w, 0, w, 0);
        Rgb c = l == 0 ? outer : l == 1 ? rgb255(255, 190, 60) : core;
        addStop(g, 0, c, 0);
        addStop(g, 0.5, c, alpha * (l == 0 ? 0.7 : 0.95));
        addStop(g, 1, c, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // licks of flame along both sides
    Random rnd(41);
    // The fixed seed gives each lick the same offset in every frame, so only the phase moves its
    // length, between 0.35 and 0.7 of the beam's width.
    for (int i = 0; i < 14; ++i) {
        double t = (i + 0.5) / 14.0;
        double y = -length / 2 * 0.85 + t * length * 0.85;
        double side = (i % 2) ? 1 : -1;
        double len = width * (0.35 + 0.35 * std::fabs(std::sin(2 * kPi * (phase + rnd.uniform()))));
        // An angle of 75 degrees from upright, mirrored by side, makes the licks point outwards
        // and slightly up.
        flameTongue(cr, side * width * 0.12, y, len, width * 0.28, side * kPi / 2.4, 0.5, alpha * 0.8);
    }
    cairo_restore(cr);
}

}  // namespace assetgen
