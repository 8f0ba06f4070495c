/*
 * Builds the gem, bomb and flash animations, each as a frame size and count plus a lambda that
 * paints one frame. Loops are driven by t with sines that complete whole cycles, so the end meets
 * the start. One-shot effects ignore t and use i / (count - 1) instead, so that their last frame
 * lands exactly on 1 and the fade finishes. Random values are seeded afresh inside the lambda,
 * which keeps each shard or flame on its own course from frame to frame.
 */
#include <cmath>

#include "Catalogue.h"
#include "EffectPainter.h"
#include "GemPainter.h"
#include "Palette.h"

namespace assetgen {
namespace {

constexpr double kC = kGemFrame / 2.0;

// The colour is an index into gemColours(), so it must be a valid one.
std::string gemName(int colour, const char* use) {
    return std::string("gem_") + gemColours()[colour].name + "_" + use;
}

Animation normalcy(int colour, int atlas) {
    return makeAnimation(gemName(colour, "normalcy"), atlas, 12, kGemFrame, kGemFrame,
                         [=](cairo_t* cr, int i, double t) {
                             GemPose pose;
                             // Width and height move in opposite directions, so the piece seems to
                             // breathe: at t = 0.25 it is 1.2% narrower, 1.8% taller and lifted by
                             // 0.8 pixels.
                             pose.scaleX = 1 - 0.012 * std::sin(2 * kPi * t);
                             pose.scaleY = 1 + 0.018 * std::sin(2 * kPi * t);
                             pose.offsetY = -0.8 * std::sin(2 * kPi * t);
                             // Runs once per loop, in frames 1 to 6: about 0.24 at frame 1, 0.99
                             // at frame 4 and 0.46 at frame 6, then zero until the loop restarts.
                             pose.glint = (i >= 1 && i <= 6) ? std::sin(kPi * (i - 0.5) / 6.5) : 0;
                             pose.pupilX = 0.4 * std::sin(2 * kPi * t);
                             drawGem(cr, colour, kC, kC + 2, kGemRadius, pose);
                         });
}

Animation blink(int colour, int atlas) {
    // One entry per frame, so the table must be as long as the frame count passed below. Being
    // static, it can be used in the lambda without a capture.
    static const double eyes[12] = {1, 1, 1, 0.6, 0.1, 0.0, 0.0, 0.1, 0.6, 1, 1, 1};
    return makeAnimation(gemName(colour, "blink"), atlas, 12, kGemFrame, kGemFrame,
                         [=](cairo_t* cr, int i, double t) {
                             GemPose pose;
                             // Half a sine: one jump that is back on the ground when the loop
                             // ends.
                             double hop = std::sin(kPi * t);
                             pose.offsetY = -7 * hop;
                             // Squash and stretch timed to the hop: 0.93 high and 1.05 wide on the
                             // ground, 1.07 high and 0.95 wide at the top.
                             pose.scaleY = 1 - 0.07 * std::cos(2 * kPi * t);
                             pose.scaleX = 1 + 0.05 * std::cos(2 * kPi * t);
                             pose.eyeOpen = eyes[i];
                             pose.glint = hop * 0.6;
                             drawGem(cr, colour, kC, kC + 3, kGemRadius * 0.97, pose);
                         });
}

Animation prompt(int colour, int atlas) {
    // Larger than a gem frame to leave room for the halo and the sparkles.
    const int size = 104;
    return makeAnimation(gemName(colour, "prompt"), atlas, 10, size, size, [=](cairo_t* cr, int, double t) {
        double c = size / 2.0, pulse = 0.5 + 0.5 * std::sin(2 * kPi * t);
        double grow = 1.06 + 0.06 * pulse;
        // outer halo, then a crisp bright outline of the gem's own shape
        for (int k = 4; k >= 1; --k) {
            cairo_new_path(cr);
            cairo_save(cr);
            cairo_translate(cr, c, c + 2);
            gemShapePath(cr, colour, 0, 0, kGemRadius * grow);
            cairo_restore(cr);
            setColor(cr, lighten(gemColours()[colour].light, 0.5), (0.10 + 0.08 * pulse) * (5 - k) / 4.0);
            // Widths run 14, 11, 8, 5 while the alpha factor rises from a quarter to one. The
            // strokes overlap, so the halo grows denser towards the outline.
            cairo_set_line_width(cr, 3.0 * k + 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, c, c + 2);
        gemShapePath(cr, colour, 0, 0, kGemRadius * grow);
        cairo_restore(cr);
        setColor(cr, {1, 1, 0.85}, 0.75 + 0.25 * pulse);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // two sparkles orbiting the piece
        for (int s = 0; s < 2; ++s) {
            // The second sparkle is half a turn behind the first. Both go round once per loop,
            // starting at the top and the bottom.
            double a = 2 * kPi * (t + s * 0.5) - kPi / 2;
            drawSparkle(cr, c + 40 * std::cos(a), c + 2 + 40 * std::sin(a), 8 + 3 * pulse, 0.95);
        }
    });
}

Animation eliminate(int colour, int atlas) {
    const int size = 136, count = 8;
    return makeAnimation(
        gemName(colour, "eliminate"), atlas, count, size, size, [=](cairo_t* cr, int i, double) {
            const GemColour& gc = gemColours()[colour];
            // Eight frames give t = 0, 1/7 … 1, so fade is exactly zero in the last one.
            double t = i / double(count - 1), c = size / 2.0, fade = 1 - t;
            // the piece itself swells, brightens and vanishes in the first half
            if (t < 0.45) {
                // Reached in frames 0 to 3 only, since 3/7 is below 0.45 and 4/7 is not.
                GemPose pose;
                pose.glow = t / 0.45;
                pose.scaleX = pose.scaleY = 1 + 0.5 * t;
                pose.eyeOpen = 0;
                // The gem is drawn into a group and faded as a whole; fading its layers one by one
                // would let the lower ones show through.
                cairo_push_group(cr);
                drawGem(cr, colour, c, c, kGemRadius, pose);
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, 1 - t / 0.45);
            }
            radialGlow(cr, c, c, 30 + 40 * t, lighten(gc.light, 0.6), 0.8 * fade * fade);
            ring(cr, c, c, 18 + 46 * t, 7 * fade + 0.5, lighten(gc.light, 0.4), 0.9 * fade);
            // shards of the gem's colour, each a small facet, flying out and tumbling
            Random rnd(100 + colour);
            for (int k = 0; k < 12; ++k) {
                // The same draws in the same order in each frame give shard k a constant angle,
                // speed and size. A draw that happened only in some frames would make the shards
                // jump.
                double a = 2 * kPi * k / 12 + rnd.range(-0.2, 0.2);
                double speed = rnd.range(0.7, 1.0);
                // Eases out: at t = 0.5 a shard has covered 75% of its way. The farthest one ends
                // 8 + 56 = 64 pixels out, within the frame's half size of 68.
                double d = 8 + 56 * speed * (1 - (1 - t) * (1 - t));
                // The squared term adds a fall of up to 10 pixels, like gravity.
                double x = c + d * std::cos(a), y = c + d * std::sin(a) + 10 * t * t;
                double s = rnd.range(5, 9) * (1 - 0.5 * t);
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_rotate(cr, a + t * 6 * (k % 2 ? 1 : -1));
                // Even shards are triangles and odd ones squares, and they spin in opposite
                // directions.
                polygonPath(cr, 0, 0, s, 3 + k % 2, 0);
                cairo_pattern_t* g = cairo_pattern_create_linear(-s, -s, s, s);
                addStop(g, 0, gc.light, fade);
                addStop(g, 1, gc.base, fade);
                cairo_set_source(cr, g);
                cairo_fill_preserve(cr);
                cairo_pattern_destroy(g);
                setColor(cr, gc.dark, fade);
                cairo_set_line_width(cr, 1.2);
                cairo_stroke(cr);
                cairo_restore(cr);
            }
            for (int k = 0; k < 5; ++k) {
                double a = 2 * kPi * (k + 0.5) / 5, d = 20 + 40 * t;
                // The size is zero at both ends of the animation, so the sparkles neither pop in
                // nor get cut off.
                drawSparkle(cr, c + d * std::cos(a), c + d * std::sin(a), 9 * std::sin(kPi * t), 1.0);
            }
        });
}

// Paints only a tint and a cross on a transparent frame, not the gem itself, so it has to be shown
// over the piece.
Animation wrong(int colour, int atlas) {
    return makeAnimation(gemName(colour, "wrong"), atlas, 8, kGemFrame, kGemFrame,
                         [=](cairo_t* cr, int i, double t) {
                             // The sign flips with each frame, giving a sideways shake of 3 pixels
                             // that weakens by up to 30%.
                             double shake = (i % 2 ? 1 : -1) * 3.0 * (1 - 0.3 * t);
                             // tint the piece's own shape, then a white-edged red cross over it
                             cairo_save(cr);
                             cairo_translate(cr, kC + shake, kC + 2);
                             gemShapePath(cr, colour, 0, 0, kGemRadius * 1.02);
                             cairo_restore(cr);
                             setColor(cr, rgb255(60, 0, 10), 0.38);
                             cairo_fill(cr);
                             cairo_save(cr);
                             cairo_translate(cr, kC + shake, kC + 2);
                             cairo_rotate(cr, (i % 2 ? 1 : -1) * 0.12);
                             // The 9-pixel red stroke over the 15-pixel white one leaves a 3-pixel
                             // white edge on each side.
                             for (int pass = 0; pass < 2; ++pass) {
                                 cairo_new_path(cr);
                                 double a = 17;
                                 cairo_move_to(cr, -a, -a);
                                 cairo_line_to(cr, a, a);
                                 cairo_move_to(cr, a, -a);
                                 cairo_line_to(cr, -a, a);
                                 cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                                 cairo_set_line_width(cr, pass == 0 ? 15 : 9);
                                 if (pass == 0)
                                     setColor(cr, {1, 1, 1}, 0.95);
                                 else
                                     setColor(cr, rgb255(230, 20, 30));
                                 cairo_stroke(cr);
                             }
                             cairo_restore(cr);
                         });
}

Animation bomb(int colour, int atlas) {
    return makeAnimation(gemName(colour, "bomb"), atlas, 12, kGemFrame, kGemFrame,
                         [=](cairo_t* cr, int, double t) {
                             // Centred low to make room for the fuse: the spark's glow reaches up
                             // to 27 × 1.85 × 1.03 ≈ 51.4 pixels above the centre, which lies at y
                             // = 52. A larger radius or pulse would be cut off at the top.
                             drawBomb(cr, kC - 2, kC + 8, 27, colour, t, 1 + 0.03 * std::sin(2 * kPi * t));
                         });
}

Animation bombbar(int colour, int atlas) {
    const int size = 140, count = 8;
    return makeAnimation(
        gemName(colour, "bombbar"), atlas, count, size, size, [=](cairo_t* cr, int i, double) {
            const GemColour& gc = gemColours()[colour];
            double t = i / double(count - 1), c = size / 2.0, fade = 1 - t;
            radialGlow(cr, c, c, 34 + 30 * t, gc.light, 0.9 * fade);
            cairo_save(cr);
            // Adding makes overlapping flames brighter where they cross; the restore ends this
            // before the glow and ring are painted.
            cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
            Random rnd(300 + colour);
            for (int k = 0; k < 10; ++k) {
                double a = 2 * kPi * k / 10 + rnd.range(-0.15, 0.15);
                // Before the random factor the flames grow from 22 to 56 pixels at t ≈ 0.38 and
                // are back to 22 from t ≈ 0.77 on.
                double len = (22 + 34 * std::sin(kPi * std::min(1.0, t * 1.3))) * rnd.range(0.8, 1.1);
                double d = 6 + 18 * t;
                // The angle counts from straight up, as in flameTongue, hence sine for x and minus
                // cosine for y. With the usual pair the flames would not point away from the
                // centre.
                flameTongue(cr, c + d * std::sin(a), c - d * std::cos(a), len, 22 * (1 - 0.4 * t), a,
                            0.7 * fade, fade);
            }
            cairo_restore(cr);
            radialGlow(cr, c, c, 24 * fade + 4, {1, 1, 0.9}, fade);
            ring(cr, c, c, 20 + 44 * t, 5 * fade + 0.5, rgb255(255, 200, 80), fade);
        });
}

Animation explodeArm() {
    const int w = 76, h = 264, count = 10;
    return makeAnimation("explode_arm", 7, count, w, h, [=](cairo_t* cr, int i, double) {
        double t = i / double(count - 1);
        // Starts at 35% of the length and is full from t ≈ 0.3; the 10 pixels taken off the height
        // leave 5 free at each end.
        double grow = std::min(1.0, 0.35 + t * 2.2);
        // Stays opaque until t = 0.6, then falls evenly to zero at t = 1.
        double alpha = t < 0.6 ? 1.0 : 1.0 - (t - 0.6) / 0.4;
        // Swells from 32.4 to 48.6 pixels at t = 0.3, then thins to about 33.5. Both branches give
        // 0.9 at the switch, so the width does not jump.
        double width = 54 * (t < 0.3 ? 0.6 + t : 0.9 - 0.4 * (t - 0.3));
        fireBeam(cr, w / 2.0, h / 2.0, (h - 10) * grow, width, t, alpha);
    });
}

Animation barBomb() {
    const int size = 80;
    return makeAnimation("bomb", 7, 12, size, size, [=](cairo_t* cr, int, double t) {
        // The emblem -1 selects the star instead of a gem. The top again just fits: 24 × 1.85 ×
        // 1.06 ≈ 47.1 against a centre at y = 48.
        drawBomb(cr, size / 2.0 - 2, size / 2.0 + 8, 24, -1, t, 1 + 0.06 * std::sin(2 * kPi * t));
    });
}

// The flash a piece gives when a prop lands on it.
Animation whit() {
    const int size = 104, count = 8;
    return makeAnimation("whit", 7, count, size, size, [=](cairo_t* cr, int i, double) {
        double t = i / double(count - 1), c = size / 2.0, fade = 1 - t;
        // The glow starts at about 0.59 alpha, peaks near t = 0.19 and is gone from t = 0.5 on,
        // leaving the ring and sparkles to finish.
        radialGlow(cr, c, c, 28 + 18 * std::sin(kPi * t), {1, 1, 1},
                   std::sin(kPi * std::min(1.0, t * 1.6 + 0.2)));
        ring(cr, c, c, 14 + 34 * t, 5 * fade + 0.5, {1, 1, 0.8}, fade);
        for (int k = 0; k < 4; ++k) {
            // Places the four sparkles on the diagonals, moving outwards from 16 to 42 pixels.
            double a = kPi / 4 + k * kPi / 2, d = 16 + 26 * t;
            drawSparkle(cr, c + d * std::cos(a), c + d * std::sin(a), 10 * std::sin(kPi * t), 1.0);
        }
    });
}

}  // namespace

std::vector<Animation> gemAnimations() {
    std::vector<Animation> out;
    // One entry per colour. If kColourCount grows, the entries left out become 0 without a compile
    // error, so extend the list too.
    const int atlasOf[kColourCount] = {1, 1, 2, 2, 3};
    for (int colour = 0; colour < kColourCount; ++colour) {
        int atlas = atlasOf[colour];
        out.push_back(normalcy(colour, atlas));
        out.push_back(blink(colour, atlas));
        out.push_back(prompt(colour, atlas));
        out.push_back(eliminate(colour, atlas));
        out.push_back(wrong(colour, atlas));
        out.push_back(bomb(colour, atlas));
        out.push_back(bombbar(colour, atlas));
    }
    out.push_back(explodeArm());
    out.push_back(barBomb());
    out.push_back(whit());
    return out;
}

}  // namespace assetgen
