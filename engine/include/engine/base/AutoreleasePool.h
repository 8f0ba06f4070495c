#pragma once
// The pool of objects whose creator's reference is dropped at the end of the frame. One pool per
// process, used from the main thread only; the director drains it after each frame's draw.
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    // Releases every object added so far. Objects autoreleased while draining wait for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
    std::vector<Ref*> m_draining;  // objects being released by clear()
};

}  // namespace engine
