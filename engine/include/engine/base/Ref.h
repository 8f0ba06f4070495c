#pragma once
// Intrusive reference counting for engine objects. An object starts with one reference owned by its
// creator; autorelease() hands that reference to the pool, which drops it at the end of the frame, so a
// create() helper can return an object that lives exactly as long as someone retains it.

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the last reference goes.
    void release();
    // Moves the creator's reference to the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;

private:
    unsigned int m_referenceCount = 1;
};

}  // namespace engine
