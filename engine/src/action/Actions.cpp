/*
 * Implements the actions that change a node over time or at once. For a timed action, create sets
 * the duration, startWithTarget reads start values from the node, and update turns a progress of 0
 * to 1 into a property value. Sequence and Spawn derive each child's progress from their own and
 * call its update directly, so the child's own clock plays no part. RepeatForever instead steps
 * its inner action and restarts it when it is done. The updates check m_target, which stop clears,
 * so a stopped action leaves the node alone.
 */
#include "engine/action/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/resource/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// At t = 1 it returns b itself, because a + (b - a) can miss b by a rounding error and the node
// would end slightly off its goal.
float lerp(float a, float b, float t) {
    return t >= 1 ? b : a + (b - a) * t;
}

}  // namespace

// --- moves, scales, rotations, fades --------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Point& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->m_end = position;
    return autoreleased(a);
}

// The start is read here and not in create, so a move that follows another in a sequence begins
// where that one ended.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (m_target) m_target->setPosition(Point(lerp(m_start.x, m_end.x, t), lerp(m_start.y, m_end.y, t)));
}

MoveBy* MoveBy::create(float duration, const Point& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->m_delta = delta;
    return autoreleased(a);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

// Works from the stored start rather than adding to the current position, so rounding does not
// build up, but position changes made by others meanwhile are overwritten. From x = 10 with a
// delta of 100, t = 0.25 gives 35.
void MoveBy::update(float t) {
    if (m_target) m_target->setPosition(m_start + m_delta * std::min(t, 1.0f));
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->m_endX = scaleX;
    a->m_endY = scaleY;
    return autoreleased(a);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(lerp(m_startX, m_endX, t));
    m_target->setScaleY(lerp(m_startY, m_endY, t));
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->m_end = degrees;
    return autoreleased(a);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(lerp(m_start, m_end, t));
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->m_to = opacity;
    return autoreleased(a);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

// Rounds to the nearest step instead of cutting off: fading from 255 to 0, t = 0.5 gives 127.5,
// which becomes 128.
void FadeTo::update(float t) {
    if (m_target) m_target->setOpacity(static_cast<uint8_t>(std::lround(lerp(m_from, m_to, t))));
}

// Fixes only the end value; no start opacity is set here.
FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->m_to = 0;
    return autoreleased(a);
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->m_to = 255;
    return autoreleased(a);
}

// --- progress bars --------------------------------------------------------------------------------------

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* a = new ProgressTo();
    a->initWithDuration(duration);
    a->m_to = percentage;
    return autoreleased(a);
}

// A target that is not a ProgressTimer is accepted, but update then has no effect on it.
void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    m_from = timer ? timer->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target)) timer->setPercentage(lerp(m_from, m_to, t));
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* a = new ProgressFromTo();
    a->initWithDuration(duration);
    a->m_from = fromPercentage;
    a->m_to = toPercentage;
    return autoreleased(a);
}

// The base method replaces m_from with the timer's current percentage, so the given value is saved
// and put back. Each restart therefore begins at the same percentage.
void ProgressFromTo::startWithTarget(Node* target) {
    float from = m_from;
    ProgressTo::startWithTarget(target);
    m_from = from;
}

// --- frame animation ------------------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    a->initWithDuration(animation->getDuration());
    a->m_animation = animation;
    return autoreleased(a);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    m_originalFrame = sprite ? sprite->getSpriteFrame() : nullptr;
    // No frame has index -1, so the first update always sets a picture.
    m_shownIndex = -1;
}

// The original frame must go back before ActionInterval::stop, which clears m_target and with it
// the way to the sprite.
void Animate::stop() {
    if (m_animation->getRestoreOriginalFrame() && m_originalFrame) {
        if (auto* sprite = dynamic_cast<Sprite*>(m_target)) sprite->setSpriteFrame(m_originalFrame.get());
    }
    ActionInterval::stop();
}

// Gives every frame of every loop an equal share of the duration; zero loops count as one. With 4
// frames and 2 loops there are 8 shares: t = 0.6 gives share 4, the first frame of the second
// loop, and t = 1 is held to share 7, the last frame. The sprite is touched only when the frame
// index changes.
void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->getFrames();
    if (!sprite || frames.empty()) return;
    const std::size_t perLoop = frames.size();
    const std::size_t total = perLoop * std::max(1u, m_animation->getLoops());
    std::size_t index = std::min(total - 1, static_cast<std::size_t>(t * static_cast<float>(total)));
    int shown = static_cast<int>(index % perLoop);
    if (shown != m_shownIndex) {
        m_shownIndex = shown;
        sprite->setSpriteFrame(frames[index % perLoop].get());
    }
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}

// --- combinators ----------------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Sequence();
    float total = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        a->m_actions.emplace_back(action);
        total += action->getDuration();
    }
    a->initWithDuration(total);
    return autoreleased(a);
}

// No child starts here: update starts each one when its turn comes, after the child before it has
// finished.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStart = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    // Only the running child is stopped; earlier ones were stopped as they finished and later ones
    // have not started.
    if (m_currentStarted && m_current < m_actions.size()) m_actions[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

// With children of 1 and 2 seconds, t = 0.5 makes now 1.5: the first child gets its final update
// and is stopped, then the second starts and gets 0.5 / 2 = 0.25. One call can finish several
// children, and m_current only moves forward, so t must not fall between starts.
void Sequence::update(float t) {
    // Time, not steps: every action before `now` is finished (its callbacks run in order), the one
    // holding `now` gets its local progress.
    const float now = t * m_duration;
    RefPtr<Sequence> keepAlive(this);  // a callback may stop this sequence
    while (m_current < m_actions.size() && m_target) {
        FiniteTimeAction* action = m_actions[m_current].get();
        if (!m_currentStarted) {
            action->startWithTarget(m_target);
            m_currentStarted = true;
        }
        const float length = action->getDuration();
        const float local = now - m_currentStart;
        // The test on t finishes every remaining child at the end, even if rounding leaves now a
        // little short of the summed lengths.
        if (t >= 1 || local >= length) {
            action->update(1);
            action->stop();
            m_currentStarted = false;
            m_currentStart += length;
            ++m_current;
            continue;
        }
        action->update(length > 0 ? std::max(0.0f, local / length) : 1);
        break;
    }
}

// The longest child sets the duration; null actions are skipped.
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        a->m_actions.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    a->initWithDuration(longest);
    return autoreleased(a);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    for (auto& action : m_actions) action->startWithTarget(target);
}

// Reads m_finished, which startWithTarget sizes, so the spawn must have been started before.
// Children that ended early are not stopped a second time.
void Spawn::stop() {
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (!m_finished[i]) m_actions[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float now = t * m_duration;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i] || !m_target) continue;
        const float length = m_actions[i]->getDuration();
        if (t >= 1 || now >= length) {
            m_actions[i]->update(1);
            m_actions[i]->stop();
            m_finished[i] = true;
        } else {
            m_actions[i]->update(length > 0 ? now / length : 1);
        }
    }
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* a = new RepeatForever();
    a->initWithDuration(action->getDuration());
    a->m_inner = action;
    return autoreleased(a);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

// Drives only the inner action's clock. Its own m_firstTick stays true after the start, so
// ActionInterval::isDone stays false and the loop goes on until it is stopped.
void RepeatForever::step(float dt) {
    Node* target = m_target;
    m_inner->step(dt);
    // The inner step may have stopped this action through a callback; m_target is then null and no
    // new round begins.
    if (m_inner->isDone() && m_target) {
        // Carry the overshoot into the next round so that a loop keeps its rhythm.
        float leftover = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->stop();
        m_inner->startWithTarget(target);
        // A restarted interval ignores the time of its first step, so this empty step uses that up
        // before the leftover is passed on. With a length of 1 and 1.2 elapsed, the new round
        // stands at 0.2; a leftover of 2.5 is cut to 0.5, skipping the whole rounds.
        m_inner->step(0);
        if (leftover > 0 && m_inner->getDuration() > 0)
            m_inner->step(std::fmod(leftover, m_inner->getDuration()));
    }
}

// --- instants -------------------------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) {
    return create(std::function<void(Node*)>([f = std::move(function)](Node*) {
        if (f) f();
    }));
}

CallFunc* CallFunc::create(std::function<void(Node*)> function) {
    auto* a = new CallFunc();
    a->m_function = std::move(function);
    return autoreleased(a);
}

void CallFunc::update(float) {
    if (m_function && m_target) m_function(m_target);
}

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf());
}
void RemoveSelf::update(float) {
    if (m_target) m_target->removeFromParentAndCleanup(true);
}

}  // namespace engine
