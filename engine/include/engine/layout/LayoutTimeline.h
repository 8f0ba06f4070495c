#pragma once
// One named timeline of a layout, as the reader hands it to the animation manager: per node and
// property a track of keys, each key the value the property has at its time. The easing of a key is
// the curve of the way that leads to it from the key before.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/layout/LayoutEasing.h"

namespace engine {

class Node;

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible, Color };

// Only the fields of the track's property mean something: position and scale use x and y, rotation
// and opacity x, visibility `flag`, colour `color`.
struct TimelineValue {
    float x = 0;
    float y = 0;
    bool flag = false;
    Color3B color;
};

struct TimelineKey {
    float time = 0;
    TimelineValue value;
    LayoutEasing easing;
};

struct TimelineTrack {
    Node* node = nullptr;  // kept alive by the manager unless it is the layout's root
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKey> keys;  // by time
};

struct LayoutTimeline {
    std::string name;
    float length = 0;
    std::vector<TimelineTrack> tracks;
};

// "position", "scale", "rotation", "opacity", "visible", "color".
bool timelinePropertyFromName(const std::string& name, TimelineProperty& out);
const char* timelinePropertyName(TimelineProperty property);
// The value's text as the format writes it for that property; false when it does not parse.
bool parseTimelineValue(TimelineProperty property, const std::string& text, TimelineValue& out);
// The property's value on `node` now.
TimelineValue readTimelineValue(TimelineProperty property, const Node* node);
void applyTimelineValue(TimelineProperty property, const TimelineValue& value, Node* node);
// The value between `from` and `to` at eased fraction `f`. Visibility does not blend: it is `from`'s
// until f reaches 1.
TimelineValue blendTimelineValue(TimelineProperty property, const TimelineValue& from,
                                 const TimelineValue& to, float f);

}  // namespace engine
