#include <cmath>

#include "Catalogue.h"
#include "EffectPainter.h"
#include "GemPainter.h"

namespace assetgen {
namespace {

// A wall of fire along one edge. Each tongue flickers in place with a period that divides the loop
// and embers live for part of the loop, so the last frame flows into the first.
struct Wall {
    double length;  // along the edge
    double depth;   // how far the flames reach in
    int tongues;
};

void drawWall(cairo_t* cr, const Wall& wall, double t, unsigned seed) {
    // hot base along the edge (local frame: edge along x at y = 0, flames grow towards −y)
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, -wall.depth * 0.6);
    addStop(g, 0, rgb255(255, 120, 20), 0.85);
    addStop(g, 1, rgb255(255, 60, 0), 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, -wall.depth * 0.6, wall.length, wall.depth * 0.6);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    Random rnd(seed);
    for (int layer = 0; layer < 2; ++layer) {
        for (int k = 0; k < wall.tongues; ++k) {
            double x = (k + (layer ? 0.5 : 0.0) + rnd.range(-0.2, 0.2)) * wall.length / wall.tongues;
            double phase = rnd.uniform();
            int harmonic = 1 + static_cast<int>(rnd.uniform() * 2.999);
            double flicker = 0.5 + 0.5 * std::sin(2 * kPi * (harmonic * t + phase));
            double len = wall.depth * (layer ? 0.55 : 0.75) * (0.6 + 0.4 * flicker) * rnd.range(0.8, 1.1);
            double lean = 0.18 * std::sin(2 * kPi * (t + phase * 0.7));
            double w = wall.length / wall.tongues * (layer ? 1.3 : 1.7);
            flameTongue(cr, x, 4, len, w, lean, layer ? 0.8 : 0.35, layer ? 0.9 : 0.75);
        }
    }
    cairo_restore(cr);
    // embers rising from the flames
    for (int e = 0; e < wall.tongues; ++e) {
        double x0 = rnd.range(0, wall.length), t0 = rnd.uniform(), life = rnd.range(0.4, 0.8);
        double age = std::fmod(t - t0 + 1.0, 1.0);
        if (age > life) continue;
        double a = age / life;
        double y = -wall.depth * (0.3 + 0.7 * a);
        double x = x0 + 8 * std::sin(2 * kPi * a + e);
        radialGlow(cr, x, y, 5 * (1 - a) + 1.5, rgb255(255, 200, 80), 0.9 * (1 - a));
    }
}

}  // namespace

std::vector<Animation> comboAnimations() {
    std::vector<Animation> out;
    // Left edge sprite (the right one is its mirror): the edge is the picture's left side.
    const int sideW = 100, sideH = 960;
    out.push_back(makeAnimation("combo_fire_side", 4, 8, sideW, sideH, [=](cairo_t* cr, int, double t) {
        cairo_save(cr);
        // map local (x along edge, −y inwards) onto the picture: x → picture y, −y → picture x
        cairo_matrix_t m;
        cairo_matrix_init(&m, 0, 1, -1, 0, 0, 0);
        cairo_transform(cr, &m);
        drawWall(cr, {static_cast<double>(sideH), sideW - 6.0, 26}, t, 11);
        cairo_restore(cr);
    }));
    const int bottomW = 640, bottomH = 136;
    out.push_back(makeAnimation("combo_fire_bottom", 4, 8, bottomW, bottomH, [=](cairo_t* cr, int, double t) {
        cairo_save(cr);
        cairo_translate(cr, 0, bottomH);
        drawWall(cr, {static_cast<double>(bottomW), bottomH - 8.0, 20}, t, 23);
        cairo_restore(cr);
    }));
    return out;
}

}  // namespace assetgen
