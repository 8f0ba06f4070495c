#pragma once
// Runs on a layout's root for a timeline's length and tells the animation manager when the length is
// over. The manager and the action know each other by plain pointers and each unhooks itself from the
// other: the manager when it stops the timeline or goes, the action when something else stops it
// (the root's actions stopped, the root cleaned up).
#include "engine/action/Action.h"

namespace engine {

class LayoutAnimationManager;

namespace layout {

class TimelineCompletionAction : public ActionInterval {
public:
    // `deferFirstStep`: the first step only waits, so that a timeline of length 0 started from inside
    // a frame's action walk completes on the next frame instead of the same one.
    static TimelineCompletionAction* create(LayoutAnimationManager* owner, float length, bool deferFirstStep);

    void step(float dt) override;
    void update(float progress) override;
    bool isDone() const override { return m_finished; }
    void stop() override;
    // The owner no longer wants to hear from this action.
    void detach() { m_owner = nullptr; }

private:
    TimelineCompletionAction() = default;

    LayoutAnimationManager* m_owner = nullptr;
    bool m_deferFirstStep = false;
    bool m_finished = false;
};

}  // namespace layout
}  // namespace engine
