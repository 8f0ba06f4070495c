#pragma once
// The callables of the event bus: an abstract subscriber, a binder of one member function to one
// object, and a small copyable handle around a heap-allocated binder.
//
// Ownership: a handle does not own its binder. Copies share it, the handle's destructor does nothing,
// and release() deletes it. Once a handle is given to an event, the event owns the binder and releases
// it on unsubscribe or when the event goes away; a handle given to unsubscribe is a probe whose binder
// is released after the search.
#include "Shell/EventObject.h"

template <typename R, typename A>
class SubscriberInterface {
public:
    virtual R operator()(A argument) const = 0;
    virtual bool operator==(const SubscriberInterface& other) const = 0;
    virtual ~SubscriberInterface() = default;
};

template <typename T, typename R, typename A>
class CMemberBinder : public SubscriberInterface<R, A> {
public:
    using Function = R (T::*)(A);

    CMemberBinder(T* object, Function function) : m_function(function), m_object(object) {}

    R operator()(A argument) const override { return (m_object->*m_function)(argument); }

    // Equal when bound to the same object and the same member function; a binder of another class
    // (another T) is never equal.
    bool operator==(const SubscriberInterface<R, A>& other) const override {
        const auto* binder = dynamic_cast<const CMemberBinder*>(&other);
        return binder != nullptr && binder->m_function == m_function && binder->m_object == m_object;
    }

private:
    Function m_function;
    T* m_object;
};

template <typename R, typename A>
class SubscriberTemplate {
public:
    SubscriberTemplate() = default;

    template <typename T>
    SubscriberTemplate(T* object, R (T::*function)(A))
        : m_binder(new CMemberBinder<T, R, A>(object, function)) {}

    R operator()(A argument) const { return (*m_binder)(argument); }

    // Asks this handle's binder whether it equals the other's; a handle without a binder equals nothing.
    bool operator==(const SubscriberTemplate& other) const {
        return m_binder != nullptr && other.m_binder != nullptr && *m_binder == *other.m_binder;
    }

    // Deletes the shared binder. Other copies of this handle are left pointing at freed memory, which is
    // why only the owner (an event, or the caller holding a probe) releases.
    void release() const {
        delete m_binder;
        m_binder = nullptr;
    }

    bool hasBinder() const { return m_binder != nullptr; }

private:
    mutable SubscriberInterface<R, A>* m_binder = nullptr;
};

// The one instantiation the game uses: handlers take the payload and return bool.
using EventSubscriber = SubscriberTemplate<bool, const CEventObject*>;
