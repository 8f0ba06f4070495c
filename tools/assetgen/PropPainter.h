#pragma once
// The props' badges and icons, each the thing the prop is named after: an hourglass (time), the
// multiplier (score), a paint bucket (one-colour block) and the angel piggy bank spotted in four gem
// colours (four-colour blocks). Bought props wear gold, free ones silver-blue. The clock stays for the
// round's countdown, which is not a prop.
#include <string>

#include "Canvas.h"

namespace assetgen {

enum class PropKind { Time, Score, PaintOne, PaintFour };

// The value a prop's picture shows; must agree with xml/rewardPropData.xml (a free record serves
// both free kinds, so its one extraReward is both the seconds and the multiplier).
std::string propValueText(PropKind kind, bool bought);

void drawClockIcon(cairo_t* cr, double cx, double cy, double r, double handTurn, bool bought);
void drawBucketIcon(cairo_t* cr, double cx, double cy, double r, bool bought);
// An hourglass r high on either side of its centre; `flow` (its fraction) runs the sand down.
void drawHourglassIcon(cairo_t* cr, double cx, double cy, double r, double flow, bool bought);
// A winged piggy bank with a halo, patches of four gem colours on its side; about 2r wide.
void drawPiggyIcon(cairo_t* cr, double cx, double cy, double r, bool bought);
// The round badge with the kind's icon inside.
void drawPropBadge(cairo_t* cr, PropKind kind, bool bought, double cx, double cy, double r, double phase);

Rgb propAccent(bool bought);

}  // namespace assetgen
