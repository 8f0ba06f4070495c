#pragma once
// What the round logic asks of the board on screen: its size, its touches, its bombs and props, the
// combo fire and the colour changes. The board layer (LAYER_DIAMOND) implements it, so the logic needs
// no more of the board than this while the board asks the logic for the round's state; while no board
// is on screen the callers skip these calls.
#include "engine/base/Geometry.h"

class RoundBoard {
public:
    static constexpr int kColumns = 7;
    static constexpr int kRows = 8;

    virtual ~RoundBoard() = default;

    // The board registered as LAYER_DIAMOND, or null when none is on screen.
    static RoundBoard* current();

    virtual void enableTouch(bool enable) = 0;
    virtual bool isBombDiamond(int column, int row) const = 0;
    virtual void playBombAnim(bool visible, engine::Point cell) = 0;
    // Shows or removes the combo skill's fire.
    virtual void createCombStateAniAndPlay(bool show) = 0;
    virtual void propAppearInDiamond(int type) = 0;
    virtual void changeColorBlock(int matrix[kColumns][kRows]) = 0;
    virtual bool getIsCanChangeColor() const = 0;
    virtual void setIsCanChangeColor(bool allowed) = 0;
};
