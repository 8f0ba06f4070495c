#pragma once
// Effect primitives shared by the clear bursts, the fire and the explosions.
#include "Canvas.h"

namespace assetgen {

// A flame tongue standing on (x, y), pointing along `angle` (0 = up), `length` long, `width` wide;
// heat 0 … 1 moves the colours from deep red towards white.
void flameTongue(cairo_t* cr, double x, double y, double length, double width, double angle, double heat,
                 double alpha);

// An expanding ring.
void ring(cairo_t* cr, double cx, double cy, double radius, double lineWidth, Rgb c, double alpha);

// A classic round bomb with a fuse and a burning spark; `emblem` draws on its body when >= 0
// (a small gem of that colour).
void drawBomb(cairo_t* cr, double cx, double cy, double r, int emblem, double sparkPhase, double pulse);

// A hot bright beam along the y axis of length `length`, centred at (cx, cy).
void fireBeam(cairo_t* cr, double cx, double cy, double length, double width, double phase, double alpha);

}  // namespace assetgen
