#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger (or the mouse) on the screen, in design points.
class Touch : public Ref {
public:
    Touch(int id, Point location) : m_id(id), m_location(location), m_start(location), m_previous(location) {}

    int getID() const { return m_id; }
    Point getLocation() const { return m_location; }
    Point getPreviousLocation() const { return m_previous; }
    Point getStartLocation() const { return m_start; }
    void moveTo(Point location) {
        m_previous = m_location;
        m_location = location;
    }

private:
    int m_id;
    Point m_location;
    Point m_start;
    Point m_previous;
};

}  // namespace engine
