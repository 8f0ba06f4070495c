#pragma once
// Building blocks of the interface pictures: panels, pressable buttons, icons and backdrops.
#include "Canvas.h"

namespace assetgen {

// A rounded panel with a rim, a vertical gradient and a soft inner highlight along the top.
void drawPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb top, Rgb bottom,
               Rgb rim, double rimWidth);

// A raised, glossy button face; `lit` is the highlighted (pressed) look: brighter and pushed down.
void drawButton(cairo_t* cr, double x, double y, double w, double h, Rgb base, bool lit);
void drawRoundButton(cairo_t* cr, double cx, double cy, double r, Rgb base, bool lit);

void drawHeart(cairo_t* cr, double cx, double cy, double size, Rgb fill, bool empty);
void drawCoin(cairo_t* cr, double cx, double cy, double r);
void drawStar(cairo_t* cr, double cx, double cy, double r, Rgb fill);
void drawGear(cairo_t* cr, double cx, double cy, double r, Rgb fill);
void drawCross(cairo_t* cr, double cx, double cy, double size, Rgb fill);
void drawPlus(cairo_t* cr, double cx, double cy, double size, Rgb fill);
void drawPauseIcon(cairo_t* cr, double cx, double cy, double size, Rgb fill);
void drawPlayIcon(cairo_t* cr, double cx, double cy, double size, Rgb fill);
void drawRestartIcon(cairo_t* cr, double cx, double cy, double size, Rgb fill);
void drawHomeIcon(cairo_t* cr, double cx, double cy, double size, Rgb fill);
void drawSpeaker(cairo_t* cr, double cx, double cy, double size, Rgb fill, bool on);
void drawBell(cairo_t* cr, double cx, double cy, double size, Rgb fill);
void drawLock(cairo_t* cr, double cx, double cy, double size);
void drawGift(cairo_t* cr, double cx, double cy, double size);
void drawMedal(cairo_t* cr, double cx, double cy, double r, Rgb metal);

// Full-screen backdrops (640 × 960): a deep twilight gradient with soft lights and gem glints.
void drawBackdrop(cairo_t* cr, double w, double h, Rgb top, Rgb bottom, unsigned seed);

// Light rays from the centre, for celebrations.
void drawRays(cairo_t* cr, double cx, double cy, double r, int count, Rgb c, double alpha);

}  // namespace assetgen
