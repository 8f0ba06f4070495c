#pragma once
// What the board and the round logic ask of the in-round display. The display layer (LAYER_HUD)
// implements it; while no display is on screen the callers skip these calls.
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Animation;
}

class RoundDisplay {
public:
    virtual ~RoundDisplay() = default;

    // The display registered as LAYER_HUD, or null when none is on screen.
    static RoundDisplay* current();

    // Timelines whose completions advance the round's phases.
    virtual void playReadyAnim() = 0;
    virtual void playGoAnim() = 0;
    virtual void playTimeUpAnim() = 0;

    // The total score is the number shown by the total label.
    virtual int getScore() = 0;
    // Adds `score` to the total.
    virtual void setLabelScore(int score) = 0;
    virtual void playComboStateScore(int score) = 0;
    // Asks for the combo counter to be flown into the total.
    virtual void playUpAndAddIntoTotalScore() = 0;
    // `fraction` 0-1.
    virtual void setHitCountBar(float fraction) = 0;
    virtual void setLabelCountDown(int seconds) = 0;

    virtual void playBombSkillExplodeAnim(bool show, engine::Point point, engine::Animation* animation) = 0;
    virtual void playComboSkillFireAnim(bool show, engine::Animation* side, engine::Animation* lower) = 0;
    virtual void playPropEffectAni(const std::vector<engine::Animation*>& animations, engine::Point point,
                                   int propType) = 0;
};
