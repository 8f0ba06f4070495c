/*
 * Turns timeline values between text, node state and blended frames, with the property deciding
 * how each step is done. TimelineValue carries the data: x and y for position and scale, x alone
 * for rotation and opacity, flag for visible, color for color. A value must therefore be blended
 * and applied with the same property it was parsed or read for. Blend factors may run past 1, so
 * the byte channels are clamped at the point where they become bytes again.
 */
#include "engine/layout/LayoutTimeline.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "layout/LayoutValues.h"

namespace engine {
namespace {

struct PropertyName {
    const char* name;
    TimelineProperty property;
};
// Both name lookups scan this table. A TimelineProperty without a row here cannot be found by
// name, and its reverse lookup gives "?".
const PropertyName kProperties[] = {
    {"position", TimelineProperty::Position}, {"scale", TimelineProperty::Scale},
    {"rotation", TimelineProperty::Rotation}, {"opacity", TimelineProperty::Opacity},
    {"visible", TimelineProperty::Visible},   {"color", TimelineProperty::Color},
};

// Exactly b at 1, whatever the rounding; back and elastic curves go past 1 and must be followed there.
float lerp(float a, float b, float f) {
    return f == 1 ? b : a + (b - a) * f;
}

// Rounds and clamps while still in float, because converting an out-of-range float to uint8_t is
// undefined. From 200 to 250 at f 1.2 the sum is 260, which becomes 255.
uint8_t lerpByte(uint8_t a, uint8_t b, float f) {
    float v = std::round(lerp(a, b, f));
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));  // back and elastic overshoot
}

}  // namespace

// The match is exact and case-sensitive. On an unknown name out is left as it was, so callers must
// test the result before reading it.
bool timelinePropertyFromName(const std::string& name, TimelineProperty& out) {
    for (const PropertyName& p : kProperties) {
        if (name == p.name) {
            out = p.property;
            return true;
        }
    }
    return false;
}

const char* timelinePropertyName(TimelineProperty property) {
    for (const PropertyName& p : kProperties)
        if (p.property == property) return p.name;
    return "?";
}

// Parses into a local value and copies it out only at the end, so a refused text leaves out
// unchanged.
bool parseTimelineValue(TimelineProperty property, const std::string& text, TimelineValue& out) {
    TimelineValue value;
    switch (property) {
        case TimelineProperty::Position: {
            Point p;
            if (!layout::parsePoint(text, p)) return false;
            value.x = p.x, value.y = p.y;
            break;
        }
        case TimelineProperty::Scale: {
            Point s;
            if (!layout::parseScale(text, s)) return false;
            value.x = s.x, value.y = s.y;
            break;
        }
        case TimelineProperty::Rotation:
            if (!layout::parseFloat(text, value.x)) return false;
            break;
        case TimelineProperty::Opacity: {
            uint8_t opacity = 0;
            if (!layout::parseByte(text, opacity)) return false;
            // Held as a float so that blending can pass through fractions; applyTimelineValue
            // rounds it back to a byte.
            value.x = opacity;
            break;
        }
        case TimelineProperty::Visible:
            if (!layout::parseBool(text, value.flag)) return false;
            break;
        case TimelineProperty::Color:
            if (!layout::parseColor(text, value.color)) return false;
            break;
    }
    out = value;
    return true;
}

// Fills only the members that the property uses. The node is dereferenced unchecked, so it must
// not be null.
TimelineValue readTimelineValue(TimelineProperty property, const Node* node) {
    TimelineValue value;
    switch (property) {
        case TimelineProperty::Position:
            value.x = node->getPositionX(), value.y = node->getPositionY();
            break;
        case TimelineProperty::Scale: value.x = node->getScaleX(), value.y = node->getScaleY(); break;
        case TimelineProperty::Rotation: value.x = node->getRotation(); break;
        case TimelineProperty::Opacity: value.x = node->getOpacity(); break;
        case TimelineProperty::Visible: value.flag = node->isVisible(); break;
        case TimelineProperty::Color: value.color = node->getColor(); break;
    }
    return value;
}

void applyTimelineValue(TimelineProperty property, const TimelineValue& value, Node* node) {
    switch (property) {
        case TimelineProperty::Position: node->setPosition(Point(value.x, value.y)); break;
        case TimelineProperty::Scale:
            node->setScaleX(value.x);
            node->setScaleY(value.y);
            break;
        case TimelineProperty::Rotation: node->setRotation(value.x); break;
        case TimelineProperty::Opacity:
            // A blended opacity can be fractional or out of range: 127.6 is set as 128, and 260 as
            // 255.
            node->setOpacity(static_cast<uint8_t>(std::clamp(std::round(value.x), 0.0f, 255.0f)));
            break;
        case TimelineProperty::Visible: node->setVisible(value.flag); break;
        case TimelineProperty::Color: node->setColor(value.color); break;
    }
}

// Starts from a copy of from, so members the property does not use keep from's contents. At
// exactly 1 it returns to whole, with no arithmetic in between. f is not clamped here: position
// from 0 to 100 at 1.1 gives 110.
TimelineValue blendTimelineValue(TimelineProperty property, const TimelineValue& from,
                                 const TimelineValue& to, float f) {
    if (f == 1) return to;
    TimelineValue value = from;
    switch (property) {
        case TimelineProperty::Position:
        case TimelineProperty::Scale:
            value.x = lerp(from.x, to.x, f);
            value.y = lerp(from.y, to.y, f);
            break;
        case TimelineProperty::Rotation:
        case TimelineProperty::Opacity: value.x = lerp(from.x, to.x, f); break;
        // A flag has no halfway state, so it holds from's value until f reaches 1. If a curve
        // passes 1 and then dips below it, the flag turns back for that stretch.
        case TimelineProperty::Visible: value.flag = f >= 1 ? to.flag : from.flag; break;
        case TimelineProperty::Color:
            value.color =
                Color3B(lerpByte(from.color.r, to.color.r, f), lerpByte(from.color.g, to.color.g, f),
                        lerpByte(from.color.b, to.color.b, f));
            break;
    }
    return value;
}

}  // namespace engine
