#pragma once
// One cell of the board: the model of the piece in it (colour, prop, drop state) and the sprite that
// shows it. Held by value in the board's grid and never added to the scene: it is a node only for
// its per-frame hook, which has nothing to do.
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/resource/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class Diamond : public engine::Node {
public:
    static constexpr int COLOR_BOMB = 5;
    static constexpr int COLOR_EMPTY = 1000;
    static constexpr int PROP_NONE = 1000;

    enum DropState { DROP_PLACED = 0, DROP_FALLING = 1, DROP_LANDED = 2, DROP_CLEARED = 3 };

    Diamond() = default;

    void update(float dt) override;

    // Loops the expression animation unless the piece is falling; `show` false loops the normal one.
    void showExpression(bool show);
    // Stops what the sprite plays and loops `animation` (nothing when either is missing).
    void loopAnimation(engine::Animation* animation);
    // Forgets the sprite and both animations; colour and prop become 1000. The sprite itself is the
    // board's to remove.
    void forget();

    bool isPiece() const { return color >= 0 && color < COLOR_BOMB; }
    bool isBomb() const { return color == COLOR_BOMB; }

    int column = 0;
    int row = 0;
    engine::Point startPosition{-1000, -1000};
    engine::Point restPosition;
    int dropState = DROP_PLACED;
    int color = COLOR_EMPTY;
    engine::RefPtr<engine::Sprite> sprite;
    int propType = PROP_NONE;
    engine::RefPtr<engine::Animation> normalAnimation;
    engine::RefPtr<engine::Animation> expressionAnimation;
};
