#pragma once
// Hands each touch to targeted single-touch handlers, lowest priority first (equal priorities: the one
// registered last first, so that what opens on top answers first). A handler claims a touch by
// returning true from began; it then receives moved, ended or cancelled for that touch. A claiming
// handler that swallows stops the touch from reaching handlers after it. Adding or removing handlers
// while a touch is being handed out takes effect for the next touch event.
#include <functional>
#include <vector>

#include "engine/app/Touch.h"
#include "engine/base/RefPtr.h"

namespace engine {

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool ccTouchBegan(Touch* touch) = 0;
    virtual void ccTouchMoved(Touch*) {}
    virtual void ccTouchEnded(Touch*) {}
    virtual void ccTouchCancelled(Touch*) {}
};

class TouchDispatcher {
public:
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void setPriority(TouchDelegate* delegate, int priority);
    void setSwallows(TouchDelegate* delegate, bool swallowsTouches);
    bool hasDelegate(const TouchDelegate* delegate) const;
    void removeAllDelegates();

    // Input from the backend, in design points.
    void touchBegan(int id, Point location);
    void touchMoved(int id, Point location);
    void touchEnded(int id, Point location);
    void touchCancelled(int id);
    // While disabled, new touches are dropped (touches already claimed still end).
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        unsigned long order;
        bool removed;
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<TouchDelegate*> claimedBy;
    };
    std::vector<Handler> sortedHandlers() const;
    ActiveTouch* findTouch(int id);
    void finishTouch(int id, Point location, bool cancelled);

    std::vector<Handler> m_handlers;
    std::vector<ActiveTouch> m_active;
    unsigned long m_nextOrder = 0;
    bool m_dispatchEvents = true;
};

}  // namespace engine
