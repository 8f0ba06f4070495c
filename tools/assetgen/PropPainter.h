#pragma once
// The props' badges and icons: a clock (time), a multiplier (score), a paint bucket (one-colour
// block) and a four-colour swirl (four-colour blocks). Bought props wear gold, free ones silver-blue.
#include <string>

#include "Canvas.h"

namespace assetgen {

enum class PropKind { Time, Score, PaintOne, PaintFour };

// The value a prop's picture shows; must agree with xml/rewardPropData.xml (a free record serves
// both free kinds, so its one extraReward is both the seconds and the multiplier).
std::string propValueText(PropKind kind, bool bought);

void drawClockIcon(cairo_t* cr, double cx, double cy, double r, double handTurn, bool bought);
void drawBucketIcon(cairo_t* cr, double cx, double cy, double r, bool bought);
void drawSwirlIcon(cairo_t* cr, double cx, double cy, double r, double turn);
// The round badge with the kind's icon inside.
void drawPropBadge(cairo_t* cr, PropKind kind, bool bought, double cx, double cy, double r, double phase);

Rgb propAccent(bool bought);

}  // namespace assetgen
