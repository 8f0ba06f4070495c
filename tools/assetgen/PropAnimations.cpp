/*
 * Builds the list of prop animations: gems carrying a prop, and burst effects for the props
 * themselves. The builders hand makeAnimation a callback that paints one frame and captures its
 * settings by value, so it does not depend on the builder's locals staying alive. Carriers are
 * driven by the phase the callback receives, while effects work out their own from the frame
 * index.
 */
#include <cmath>

#include "Catalogue.h"
#include "EffectPainter.h"
#include "GemPainter.h"
#include "Palette.h"
#include "PropPainter.h"

namespace assetgen {
namespace {

// The result becomes part of the animation names. A new kind without its own case would be called
// paint4 and share its names with PaintFour.
const char* kindName(PropKind k) {
    switch (k) {
        case PropKind::Time: return "time";
        case PropKind::Score: return "score";
        case PropKind::PaintOne: return "paint1";
        default: return "paint4";
    }
}

const PropKind kKinds[4] = {PropKind::Time, PropKind::Score, PropKind::PaintOne, PropKind::PaintFour};

// A piece carrying a prop: the gem under a halo of the prop's accent, the badge bobbing on it.
Animation carrier(PropKind kind, bool bought, int colour, int atlas) {
    std::string name =
        std::string("prop_") + kindName(kind) + (bought ? "_bought_" : "_free_") + gemColours()[colour].name;
    return makeAnimation(name, atlas, 8, kGemFrame, kGemFrame, [=](cairo_t* cr, int, double t) {
        // The pulse has period 1 in t, so t = 0 and t = 1 look alike. At t = 0.25 it peaks at 1:
        // glow 0.30, glint 0.5, and the badge 2 pixels higher at size 16.5.
        const double c = kGemFrame / 2.0, pulse = 0.5 + 0.5 * std::sin(2 * kPi * t);
        Rgb accent = propAccent(bought);
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, c, c + 2);
        gemShapePath(cr, colour, 0, 0, kGemRadius * 1.1);
        cairo_restore(cr);
        setColor(cr, accent, 0.35 + 0.3 * pulse);
        cairo_set_line_width(cr, 7);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        GemPose pose;
        pose.glow = 0.15 + 0.15 * pulse;
        pose.glint = pulse * 0.5;
        drawGem(cr, colour, c, c + 2, kGemRadius * 0.94, pose);
        double s = 1 + 0.1 * pulse;
        drawPropBadge(cr, kind, bought, c + 22, c + 22 - 2 * pulse, 15 * s, t);
    });
}

Animation timeEffect(bool bought) {
    const int size = 128, count = 10;
    return makeAnimation(
        std::string("fx_time_") + (bought ? "bought" : "free"), 4, count, size, size,
        [=](cairo_t* cr, int i, double) {
            // Runs from 0 in the first frame to exactly 1 in the tenth (9 / 9), replacing the
            // phase the callback is given.
            double t = i / double(count - 1), c = size / 2.0;
            // The icon grows quickly, swells once and settles at 1. Frame 3 gives 0.3 + 2.4 / 3 =
            // 1.1, frame 5 about 1.2, and from frame 7 the comparison t < 0.7 counts as 0 and
            // removes the swell.
            double pop = t < 0.4 ? 0.3 + 2.4 * t
                                 : 1.0 + 0.2 * std::sin(kPi * std::min(1.0, (t - 0.4) / 0.3)) * (t < 0.7);
            Rgb accent = propAccent(bought);
            for (int k = 0; k < 12; ++k) {
                double a = k * kPi / 6 + t;
                cairo_new_path(cr);
                cairo_move_to(cr, c, c - 8);
                // With the centre as current point, the arc call first adds a line to its start,
                // which makes a wedge. The rays reach their full length at t = 0.5.
                cairo_arc(cr, c, c - 8, 58 * std::min(1.0, t * 2), a - 0.09, a + 0.09);
                cairo_close_path(cr);
                setColor(cr, lighten(accent, 0.5), 0.45 * (1 - 0.5 * t));
                cairo_fill(cr);
            }
            drawHourglassIcon(cr, c, c - 10, 30 * pop, t, bought);
            outlinedText(cr, propValueText(PropKind::Time, bought), c, c + 38, 26 * std::min(1.0, pop),
                         {1, 1, 1}, lighten(accent, 0.2), rgb255(20, 40, 90), 3);
        });
}

Animation scoreEffect(bool bought) {
    const int size = 128, count = 10;
    return makeAnimation(
        std::string("fx_score_") + (bought ? "bought" : "free"), 4, count, size, size,
        [=](cairo_t* cr, int i, double) {
            double t = i / double(count - 1), c = size / 2.0;
            // Same shape as in timeEffect but earlier: the peak is frame 3, about 1.17, and from
            // frame 6 the size is 1.
            double pop = t < 0.35 ? 0.3 + 2.6 * t
                                  : 1.0 + 0.12 * std::sin(kPi * std::min(1.0, (t - 0.35) / 0.3)) * (t < 0.65);
            Rgb accent = propAccent(bought);
            cairo_new_path(cr);
            starPath(cr, c, c, 50 * pop, 30 * pop, 8, t);
            setColor(cr, lighten(accent, 0.3), 0.85);
            cairo_fill_preserve(cr);
            setColor(cr, darken(accent, 0.5));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            outlinedText(cr, propValueText(PropKind::Score, bought), c, c + 2, 44 * pop, {1, 1, 1},
                         rgb255(255, 120, 30), rgb255(110, 20, 0), 4);
            for (int k = 0; k < 6; ++k) {
                double a = k * kPi / 3 + 0.4, d = 36 + 20 * t;
                // The size follows half a sine wave, so in the first and last frames it is
                // practically zero and drawSparkle draws nothing.
                drawSparkle(cr, c + d * std::cos(a), c + d * std::sin(a), 9 * std::sin(kPi * t), 1);
            }
        });
}

// Splashes of paint in the gem colours around the prop's own icon, so the burst is recognisably the
// bucket or the piggy that was collected: one centred burst for the one-block change, a swirling
// four-colour burst for the four-block change (shown twice, mirrored, at double size).
Animation paintEffect(bool four, bool bought) {
    const int size = four ? 150 : 200, count = 10;
    std::string name = std::string("fx_") + (four ? "paint4_" : "paint1_") + (bought ? "bought" : "free");
    return makeAnimation(name, 4, count, size, size, [=](cairo_t* cr, int i, double) {
        double t = i / double(count - 1), c = size / 2.0, fade = t < 0.6 ? 1.0 : 1 - (t - 0.6) / 0.4;
        double spread = 1 - (1 - t) * (1 - t);
        // Seeded with the same number in each frame so that a blob keeps its random angle,
        // distance and radius while t moves it. The three draws per blob must keep their number
        // and order, or blobs would jump between frames.
        Random rnd(four ? 91 : 57);
        int blobs = four ? 16 : 14;
        for (int k = 0; k < blobs; ++k) {
            double a = 2 * kPi * k / blobs + (four ? t * 1.5 : 0) + rnd.range(-0.2, 0.2);
            double d = (four ? 26 : 30) + (four ? 36 : 58) * spread * rnd.range(0.6, 1.0);
            double r = rnd.range(7, 15) * (0.6 + 0.6 * spread);
            // The four-colour burst uses ids 0, 1, 2 and 4, leaving out yellow: k = 3 maps to 4.
            // The other burst cycles through the five colours.
            const GemColour& gc = gemColours()[four ? (k % 4 == 3 ? 4 : k % 4) : k % 5];
            double x = c + d * std::cos(a), y = c + d * std::sin(a);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, 0, x, y, r);
            addStop(g, 0, gc.light, fade);
            addStop(g, 1, gc.base, fade);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            // a drip trailing each blob
            cairo_new_path(cr);
            cairo_move_to(cr, c + (d * 0.5) * std::cos(a), c + (d * 0.5) * std::sin(a));
            cairo_line_to(cr, x, y);
            setColor(cr, gc.base, fade * 0.8);
            cairo_set_line_width(cr, r * 0.8);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
        double core = four ? 34 : 30;
        // The icon does not fade with the paint: it starts at half size, is full near t = 0.36 and
        // is back to half from about t = 0.71.
        double grow = 0.5 + 0.5 * std::sin(kPi * std::min(1.0, t * 1.4));
        if (four)
            drawPiggyIcon(cr, c, c, core * grow, bought);
        else
            drawBucketIcon(cr, c, c, core * grow, bought);
        ring(cr, c, c, (four ? 30 : 36) + 50 * t, 6 * (1 - t) + 0.5, propAccent(bought), 1 - t);
    });
}

}  // namespace

std::vector<Animation> propAnimations() {
    std::vector<Animation> out;
    for (PropKind kind : kKinds) {
        // Carriers of time and score props go to atlas 5 and paint carriers to 6, while the
        // effects name atlas 4 themselves.
        int atlas = (kind == PropKind::Time || kind == PropKind::Score) ? 5 : 6;
        for (int bought = 0; bought < 2; ++bought)
            for (int colour = 0; colour < kColourCount; ++colour)
                out.push_back(carrier(kind, bought, colour, atlas));
    }
    for (int bought = 0; bought < 2; ++bought) {
        out.push_back(timeEffect(bought));
        out.push_back(scoreEffect(bought));
        out.push_back(paintEffect(false, bought));
        out.push_back(paintEffect(true, bought));
    }
    return out;
}

}  // namespace assetgen
