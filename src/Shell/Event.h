#pragma once
// One named event: its subscribers in subscription order. The event owns the binders of the handles
// it holds and releases them when they are unsubscribed or when it is destroyed.
//
// A handler may subscribe or unsubscribe during a dispatch, its own entry included (a dialog closed by
// the event it handles). Removal then only empties the entry and keeps the binder aside; both are
// cleaned up when the outermost dispatch returns, so the walk never touches freed memory. Entries added
// during a dispatch are called by that same dispatch, since the walk re-reads the end at each step.
#include <cstddef>
#include <vector>

#include "Shell/Subscriber.h"

class CEvent {
public:
    CEvent() = default;
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Appends `subscriber`; the event takes over its binder.
    virtual void subscribe(const EventSubscriber& subscriber);
    // Removes and releases the first entry that `probe` reports equal; the probe itself is left alone.
    virtual void unsubscribe(const EventSubscriber& probe);
    // Releases every binder still held.
    virtual ~CEvent();

    // Calls every subscriber in order with `payload`, ignoring what they return.
    void operator()(const CEventObject* payload);

    // Releases every subscriber (the event is going away). Safe during a dispatch: the rest of the walk
    // calls nobody.
    void releaseAll();

    // Subscribers still registered (entries emptied by a running dispatch do not count).
    std::size_t subscriberCount() const;
    bool isDispatching() const { return m_dispatchDepth > 0; }

private:
    void removeAt(std::size_t index);
    void collectRemoved();

    std::vector<EventSubscriber> m_subscribers;
    // Binders unsubscribed during a dispatch, deleted when the outermost dispatch ends.
    std::vector<EventSubscriber> m_retired;
    int m_dispatchDepth = 0;
};
