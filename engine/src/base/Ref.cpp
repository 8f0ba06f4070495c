/*
 * Counts references on each object and deletes it on the release that brings the count to zero;
 * autorelease() postpones one such release until the shared pool is cleared.
 */
#include "engine/base/Ref.h"

#include <algorithm>

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    ENGINE_ASSERT(m_referenceCount > 0, "retain() on an object that was already deleted");
    ++m_referenceCount;
}

void Ref::release() {
    ENGINE_ASSERT(m_referenceCount > 0, "release() called more often than retain()");
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::clear() {
    // Two buffers trade places each frame, so that a steady frame allocates nothing here.
    m_draining.swap(m_objects);
    // A destructor run here may autorelease something else: that lands in m_objects, not in the
    // vector being walked, and waits for the next clear().
    for (Ref* object : m_draining) object->release();
    m_draining.clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace engine
