#pragma once
// A sprite of the board's pool of flying bombs; reused once its flight has landed.
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

struct BombAnim {
    engine::RefPtr<engine::Sprite> sprite;
    bool inUse = false;
};
