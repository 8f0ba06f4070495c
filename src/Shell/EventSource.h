#pragma once
// The base of every event source: a registry of named events. The source's own code adds, deletes and
// fires its events; any object subscribes one of its member functions by the event's name.
//
// Unknown names are quiet: firing one returns false, subscribing discards the subscriber, unsubscribing
// or deleting changes nothing. Game thread only; the bus takes no lock.
#include <map>
#include <memory>
#include <string>

#include "Shell/Event.h"

class CEventSource {
public:
    CEventSource() = default;
    CEventSource(const CEventSource&) = delete;
    CEventSource& operator=(const CEventSource&) = delete;
    virtual ~CEventSource();

    // Registers an empty event under `name`; an existing event of that name keeps its subscribers.
    virtual void AddEvent(std::string name);
    // Destroys the event, releasing its subscribers. Safe from inside that event's own dispatch.
    virtual void DeleteEvent(std::string name);

    // The event takes over the subscriber's binder; without such an event the binder is released.
    void subscribeEvent(std::string name, EventSubscriber subscriber);
    // `probe` is built afresh from the subscribed object and member function. The first equal entry is
    // removed; the probe's binder is released in every case.
    void unsubscribeEvent(std::string name, EventSubscriber probe);
    // Calls the event's subscribers with `payload` (may be null). True when the event exists, whatever
    // the subscribers return.
    bool FireEvent(std::string name, const CEventObject* payload);

    bool hasEvent(const std::string& name) const { return m_events.count(name) != 0; }
    // Subscribers of `name`, 0 for an unknown name; for diagnostics and tests.
    std::size_t subscriberCount(const std::string& name) const;

private:
    // Shared so that a dispatch keeps its event alive when a handler deletes it.
    std::map<std::string, std::shared_ptr<CEvent>> m_events;
};
