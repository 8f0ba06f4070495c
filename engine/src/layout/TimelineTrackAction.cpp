/*
 * Converts the action's progress into seconds on the track and writes the blended key value to the
 * target. Keys must be in ascending time: create() takes the duration from the last one, and
 * applyAt() stops its scan at the first later one.
 */
#include "layout/TimelineTrackAction.h"

#include "engine/scene/Node.h"

namespace engine {
namespace layout {

TimelineTrackAction* TimelineTrackAction::create(TimelineProperty property, std::vector<TimelineKey> keys) {
    auto* action = new TimelineTrackAction();
    action->m_property = property;
    action->m_keys = std::move(keys);
    action->initWithDuration(action->m_keys.empty() ? 0 : action->m_keys.back().time);
    action->autorelease();
    return action;
}

void TimelineTrackAction::update(float progress) {
    if (!m_target) return;
    if (progress >= 1) {
        finish();
        return;
    }
    // Halfway through a 3 s track, this asks for the value at 1.5 s.
    applyAt(m_target, progress * m_duration);
}

void TimelineTrackAction::applyAt(Node* node, float time) const {
    if (!node || m_keys.empty() || time < m_keys.front().time) return;
    // The last key at or before `time`; the way to the next one is eased by that next key's curve.
    size_t i = 0;
    while (i + 1 < m_keys.size() && m_keys[i + 1].time <= time) ++i;
    if (i + 1 >= m_keys.size()) {
        applyTimelineValue(m_property, m_keys.back().value, node);
        return;
    }
    const TimelineKey& from = m_keys[i];
    // With keys at 1 s and 3 s and time 1.5, the span is 2 and the second key's easing receives
    // 0.25. Of several keys at one time, the last is the start.
    const TimelineKey& to = m_keys[i + 1];
    float span = to.time - from.time;
    float f = span > 0 ? to.easing.apply((time - from.time) / span) : 1;
    applyTimelineValue(m_property, blendTimelineValue(m_property, from.value, to.value, f), node);
}

void TimelineTrackAction::finish() {
    if (m_target && !m_keys.empty()) applyTimelineValue(m_property, m_keys.back().value, m_target);
}

}  // namespace layout
}  // namespace engine
