#include "Shell/Event.h"

#include <algorithm>

CEvent::~CEvent() {
    // A dispatch in progress keeps its event alive (the source holds events by shared ownership), so
    // nothing can be walking the list here.
    releaseAll();
    collectRemoved();
}

void CEvent::subscribe(const EventSubscriber& subscriber) {
    m_subscribers.push_back(subscriber);
}

void CEvent::unsubscribe(const EventSubscriber& probe) {
    for (std::size_t i = 0; i < m_subscribers.size(); ++i) {
        const EventSubscriber& stored = m_subscribers[i];
        if (stored.hasBinder() && probe == stored) {
            removeAt(i);
            return;
        }
    }
}

void CEvent::operator()(const CEventObject* payload) {
    ++m_dispatchDepth;
    for (std::size_t i = 0; i < m_subscribers.size(); ++i) {
        // A copy: the call may append to the list and move its storage.
        EventSubscriber subscriber = m_subscribers[i];
        if (subscriber.hasBinder()) subscriber(payload);
    }
    if (--m_dispatchDepth == 0) collectRemoved();
}

void CEvent::releaseAll() {
    if (m_dispatchDepth == 0) {
        for (const EventSubscriber& subscriber : m_subscribers) subscriber.release();
        m_subscribers.clear();
        return;
    }
    for (std::size_t i = 0; i < m_subscribers.size(); ++i) {
        if (m_subscribers[i].hasBinder()) removeAt(i);
    }
}

std::size_t CEvent::subscriberCount() const {
    return static_cast<std::size_t>(std::count_if(m_subscribers.begin(), m_subscribers.end(),
                                                  [](const EventSubscriber& s) { return s.hasBinder(); }));
}

void CEvent::removeAt(std::size_t index) {
    if (m_dispatchDepth == 0) {
        m_subscribers[index].release();
        m_subscribers.erase(m_subscribers.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
    // The binder may be the one running right now: keep it until the walk is over.
    m_retired.push_back(m_subscribers[index]);
    m_subscribers[index] = EventSubscriber();
}

void CEvent::collectRemoved() {
    for (const EventSubscriber& retired : m_retired) retired.release();
    m_retired.clear();
    m_subscribers.erase(std::remove_if(m_subscribers.begin(), m_subscribers.end(),
                                       [](const EventSubscriber& s) { return !s.hasBinder(); }),
                        m_subscribers.end());
}
