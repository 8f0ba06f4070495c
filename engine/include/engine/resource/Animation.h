#pragma once
// A frame animation: sprite frames shown one after another, `delayPerUnit` seconds each.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                             unsigned int loops = 1);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return m_frames; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    unsigned int getLoops() const { return m_loops; }
    // Whether the sprite gets its first picture back when an Animate of this animation stops.
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    // frames × delay × loops.
    float getDuration() const;

private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> m_frames;
    float m_delayPerUnit = 0;
    unsigned int m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

}  // namespace engine
