#pragma once
// The wrong-hit overlays of one piece colour: two sprites, for the one or two pieces of a small group,
// shown for a short while after a wrong tap.
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

struct WrongHitGFX {
    float timer = -1;  // seconds shown; -1 = idle
    engine::RefPtr<engine::Sprite> first;
    engine::RefPtr<engine::Sprite> second;
};
