/*
 * Ties an object's reference count to the lifetime of a handle. Constructors from a pointer or a
 * copy retain, moves transfer the reference without touching the count, and the assignments shown
 * build a temporary and swap, leaving its destructor to release the old object through reset().
 */
#pragma once
// A strong pointer to a Ref: retains on acquire, releases on drop. The engine's containers use it so
// that no raw pointer owns an object.
#include <cstddef>
#include <utility>

#include "engine/base/Ref.h"

namespace engine {

template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Adds a reference and leaves the creator's in place: a new object at count 1 goes to 2, so
    // the creator must still release or autorelease its own.
    RefPtr(T* object) : m_object(object) {
        if (m_object) m_object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        // The new object is retained before the old one is released, so self-assignment cannot
        // drop the last reference.
        RefPtr(other).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* object) {
        RefPtr(object).swap(*this);
        return *this;
    }

    void reset() {
        // The field is nulled before release(), so a destructor that reaches this pointer again
        // finds it empty.
        if (m_object) std::exchange(m_object, nullptr)->release();
    }
    void swap(RefPtr& other) noexcept { std::swap(m_object, other.m_object); }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const RefPtr& other) const { return m_object == other.m_object; }
    bool operator!=(const RefPtr& other) const { return m_object != other.m_object; }
    bool operator==(const T* other) const { return m_object == other; }
    bool operator!=(const T* other) const { return m_object != other; }

private:
    T* m_object = nullptr;
};

}  // namespace engine
