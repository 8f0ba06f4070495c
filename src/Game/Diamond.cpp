/*
 * Switches the looped animation on a piece's sprite and empties its cell: showExpression picks an
 * animation and hands it to loopAnimation, except while the piece falls, when nothing changes.
 */
#include "Game/Diamond.h"

#include "engine/action/Actions.h"

void Diamond::update(float) {}

void Diamond::showExpression(bool show) {
    if (dropState == DROP_FALLING) return;
    loopAnimation(show ? expressionAnimation.get() : normalAnimation.get());
}

void Diamond::loopAnimation(engine::Animation* animation) {
    if (!sprite) return;
    sprite->stopAllActions();
    if (animation) sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

void Diamond::forget() {
    sprite = nullptr;
    normalAnimation = nullptr;
    expressionAnimation = nullptr;
    color = COLOR_EMPTY;
    propType = PROP_NONE;
}
