/*
 * Routes each touch, known by its id, to the registered delegates. A new touch is offered to the
 * handlers in sorted order, and those that accept it become its claimants; later moves and the end
 * or cancel go to them alone. A callback may add or remove delegates or finish touches, so the
 * walks run over copies and check the live lists before each call. Delegates are held as plain
 * pointers and must be removed before they are destroyed.
 */
#include "engine/app/TouchDispatcher.h"

#include <algorithm>

namespace engine {

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate || hasDelegate(delegate)) return;
    m_handlers.push_back(Handler{delegate, priority, swallowsTouches, m_nextOrder++, false});
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(),
                                    [&](const Handler& h) { return h.delegate == delegate; }),
                     m_handlers.end());
    // A removed handler must not hear about touches it had claimed.
    for (ActiveTouch& t : m_active)
        t.claimedBy.erase(std::remove(t.claimedBy.begin(), t.claimedBy.end(), delegate), t.claimedBy.end());
}

void TouchDispatcher::removeAllDelegates() {
    // Touches in progress are dropped without a cancel call to their claimants.
    m_handlers.clear();
    m_active.clear();
}

void TouchDispatcher::setPriority(TouchDelegate* delegate, int priority) {
    // No sorting is needed here: the order is worked out afresh at each touchBegan().
    for (Handler& h : m_handlers)
        if (h.delegate == delegate) h.priority = priority;
}

void TouchDispatcher::setSwallows(TouchDelegate* delegate, bool swallowsTouches) {
    for (Handler& h : m_handlers)
        if (h.delegate == delegate) h.swallows = swallowsTouches;
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    return std::any_of(m_handlers.begin(), m_handlers.end(),
                       [&](const Handler& h) { return h.delegate == delegate; });
}

// Lower priority values come first and, among equals, the latest added: A (0), B (0) and C (-1),
// added in that order, give C, B, A.
std::vector<TouchDispatcher::Handler> TouchDispatcher::sortedHandlers() const {
    std::vector<Handler> sorted = m_handlers;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Handler& a, const Handler& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order > b.order;
    });
    return sorted;
}

TouchDispatcher::ActiveTouch* TouchDispatcher::findTouch(int id) {
    for (ActiveTouch& t : m_active)
        if (t.touch->getID() == id) return &t;
    return nullptr;
}

void TouchDispatcher::touchBegan(int id, Point location) {
    // Blocks only new touches; those already active still move and end.
    if (!m_dispatchEvents) return;
    // An id still active means its end never came, so its claimants get a cancel before the new
    // touch starts.
    if (findTouch(id)) touchCancelled(id);
    m_active.push_back(ActiveTouch{RefPtr<Touch>(new Touch(id, location)), {}});
    m_active.back().touch->release();  // the RefPtr holds the only reference
    RefPtr<Touch> touch = m_active.back().touch;
    // Walk a snapshot; a handler removed by an earlier one in this walk is skipped.
    for (const Handler& h : sortedHandlers()) {
        if (!hasDelegate(h.delegate)) continue;
        if (h.delegate->ccTouchBegan(touch.get())) {
            // Looked up again because the callback may have finished this touch or begun another,
            // which can move the elements of m_active.
            if (ActiveTouch* active = findTouch(id)) {
                if (hasDelegate(h.delegate)) active->claimedBy.push_back(h.delegate);
            }
            // Reached only when the delegate accepted the touch: a swallowing handler that
            // declines lets it pass on.
            if (h.swallows) break;
        }
    }
}

void TouchDispatcher::touchMoved(int id, Point location) {
    ActiveTouch* active = findTouch(id);
    if (!active) return;
    active->touch->moveTo(location);
    RefPtr<Touch> touch = active->touch;
    std::vector<TouchDelegate*> claimed = active->claimedBy;
    for (TouchDelegate* d : claimed) {
        // An earlier claimant's callback may have ended the touch or removed this delegate, so the
        // claim is checked anew each time.
        ActiveTouch* still = findTouch(id);
        if (!still ||
            std::find(still->claimedBy.begin(), still->claimedBy.end(), d) == still->claimedBy.end())
            continue;
        d->ccTouchMoved(touch.get());
    }
}

void TouchDispatcher::touchEnded(int id, Point location) {
    finishTouch(id, location, false);
}

void TouchDispatcher::touchCancelled(int id) {
    ActiveTouch* active = findTouch(id);
    if (active) finishTouch(id, active->touch->getLocation(), true);
}

void TouchDispatcher::finishTouch(int id, Point location, bool cancelled) {
    ActiveTouch* active = findTouch(id);
    if (!active) return;
    active->touch->moveTo(location);
    RefPtr<Touch> touch = active->touch;
    std::vector<TouchDelegate*> claimed = active->claimedBy;
    // Taken out before the callbacks, so one that cancels or reuses the same id cannot finish this
    // touch twice. removeDelegate() can then no longer strike a claimant from it, hence the
    // hasDelegate() check below.
    m_active.erase(m_active.begin() + (active - m_active.data()));
    for (TouchDelegate* d : claimed) {
        if (!hasDelegate(d)) continue;
        if (cancelled) {
            d->ccTouchCancelled(touch.get());
        } else {
            d->ccTouchEnded(touch.get());
        }
    }
}

}  // namespace engine
