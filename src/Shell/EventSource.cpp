/*
 * Keeps a map from event names to shared events and forwards subscribing, unsubscribing and firing
 * to the event found. Binder ownership passes through here: a subscriber's binder is either handed
 * to an event or released on the spot.
 */
#include "Shell/EventSource.h"

#include <utility>

CEventSource::~CEventSource() {
    for (auto& entry : m_events) entry.second->releaseAll();
}

void CEventSource::AddEvent(std::string name) {
    if (m_events.count(name) == 0) m_events.emplace(std::move(name), std::make_shared<CEvent>());
}

void CEventSource::DeleteEvent(std::string name) {
    auto it = m_events.find(name);
    if (it == m_events.end()) return;
    // Erasing alone would not silence a running dispatch, which holds its own reference; emptying
    // the entries first makes the rest of its walk call nobody.
    it->second->releaseAll();
    m_events.erase(it);
}

void CEventSource::subscribeEvent(std::string name, EventSubscriber subscriber) {
    auto it = m_events.find(name);
    if (it == m_events.end()) {
        subscriber.release();
        return;
    }
    it->second->subscribe(subscriber);
}

void CEventSource::unsubscribeEvent(std::string name, EventSubscriber probe) {
    auto it = m_events.find(name);
    if (it != m_events.end()) it->second->unsubscribe(probe);
    probe.release();
}

bool CEventSource::FireEvent(std::string name, const CEventObject* payload) {
    auto it = m_events.find(name);
    if (it == m_events.end()) return false;
    std::shared_ptr<CEvent> event = it->second;
    (*event)(payload);
    return true;
}

std::size_t CEventSource::subscriberCount(const std::string& name) const {
    auto it = m_events.find(name);
    return it == m_events.end() ? 0 : it->second->subscriberCount();
}
