/*
 * Reports the end of a timeline to its owner at most once, either from update() when the length is
 * reached or from stop() when it is cut short. Both clear m_owner before calling out, so a stop()
 * made from inside the callback cannot report again.
 */
#include "layout/TimelineCompletionAction.h"

#include "engine/base/RefPtr.h"
#include "engine/layout/LayoutAnimationManager.h"

namespace engine {
namespace layout {

TimelineCompletionAction* TimelineCompletionAction::create(LayoutAnimationManager* owner, float length,
                                                           bool deferFirstStep) {
    auto* action = new TimelineCompletionAction();
    action->m_owner = owner;
    action->m_deferFirstStep = deferFirstStep;
    action->initWithDuration(length);
    action->autorelease();
    return action;
}

void TimelineCompletionAction::step(float dt) {
    if (m_deferFirstStep) {
        // The waiting step's dt is dropped, not carried over to the next one.
        m_deferFirstStep = false;
        return;
    }
    ActionInterval::step(dt);
}

void TimelineCompletionAction::update(float progress) {
    // m_finished also makes isDone() true, even when a detached action has nobody to tell.
    if (progress < 1 || m_finished) return;
    m_finished = true;
    // The owner's callback may drop the last reference the manager holds on this action.
    RefPtr<TimelineCompletionAction> keep(this);
    if (LayoutAnimationManager* owner = m_owner) {
        m_owner = nullptr;
        owner->onTimelineLengthReached(this);
    }
}

void TimelineCompletionAction::stop() {
    if (LayoutAnimationManager* owner = m_owner) {
        m_owner = nullptr;
        if (!m_finished) owner->onTimelineStoppedFromOutside(this);
    }
    ActionInterval::stop();
}

}  // namespace layout
}  // namespace engine
