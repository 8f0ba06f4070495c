#pragma once
// Plays one track of a timeline on its node: the property follows the keys, eased between them, and
// ends on the last key's value exactly. Before the first key the property is left alone.
#include <vector>

#include "engine/action/Action.h"
#include "engine/layout/LayoutTimeline.h"

namespace engine {
namespace layout {

class TimelineTrackAction : public ActionInterval {
public:
    // The action lasts until the last key.
    static TimelineTrackAction* create(TimelineProperty property, std::vector<TimelineKey> keys);

    void update(float progress) override;
    // Puts `node` where the track is at `time` seconds.
    void applyAt(Node* node, float time) const;
    // Lands on the last key now, if the action still runs.
    void finish();

private:
    TimelineTrackAction() = default;

    TimelineProperty m_property = TimelineProperty::Position;
    std::vector<TimelineKey> m_keys;
};

}  // namespace layout
}  // namespace engine
