#pragma once
// Draws one gem: a faceted, glossy body in the colour's own shape (heart, square cut, round, star,
// triangle) with a small face.
#include "Canvas.h"

namespace assetgen {

struct GemPose {
    double scaleX = 1, scaleY = 1;  // squash and stretch
    double offsetY = 0;             // pixels, y down
    double eyeOpen = 1;             // 1 open … 0 closed
    double pupilX = 0;              // −1 … 1, where the eyes look
    double glint = 0;               // 0 … 1, size of the twinkle on the gloss
    double glow = 0;                // 0 … 1, extra brightness of the body
    bool face = true;
    bool smile = true;
    bool worried = false;  // eyebrows up, small "o" mouth
};

// The colour's outline as a path around (cx, cy), nominal radius r.
void gemShapePath(cairo_t* cr, int colour, double cx, double cy, double r);

// The whole gem, drawn around (cx, cy) with nominal radius r.
void drawGem(cairo_t* cr, int colour, double cx, double cy, double r, const GemPose& pose);

// A four-pointed twinkle.
void drawSparkle(cairo_t* cr, double cx, double cy, double size, double alpha);

}  // namespace assetgen
