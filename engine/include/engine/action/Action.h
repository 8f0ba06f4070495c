#pragma once
// Something a node does over time. An action is started on one target, stepped once per frame by the
// action manager with the frame's dt, and removed when done. Interval actions map elapsed time to
// progress 0..1 and land exactly on progress 1 at their duration, whatever the frame steps were.
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    // Called when the action is removed (done or stopped).
    virtual void stop();
    virtual bool isDone() const;
    virtual void step(float dt);
    // `progress` 0..1.
    virtual void update(float progress);

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;

    Node* m_target = nullptr;  // not retained: the action manager retains it
    Node* m_originalTarget = nullptr;
    int m_tag = INVALID_TAG;
};

// An action that has a length.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }

protected:
    float m_duration = 0;
};

// An action spread over `duration` seconds; its first step starts the clock.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return m_elapsed; }

protected:
    bool initWithDuration(float duration);

    float m_elapsed = 0;
    bool m_firstTick = true;
};

// An action done at once.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;

protected:
    bool m_done = false;
};

}  // namespace engine
