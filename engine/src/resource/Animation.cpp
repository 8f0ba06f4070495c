#include "engine/resource/Animation.h"

namespace engine {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                             unsigned int loops) {
    auto* animation = new Animation();
    animation->m_frames.reserve(frames.size());
    // A null frame (a lookup that found nothing) is left out rather than kept to crash the player.
    for (SpriteFrame* frame : frames) {
        if (frame) animation->m_frames.emplace_back(frame);
    }
    animation->m_delayPerUnit = delayPerUnit;
    animation->m_loops = loops;
    animation->autorelease();
    return animation;
}

float Animation::getDuration() const {
    return static_cast<float>(m_frames.size()) * m_delayPerUnit * static_cast<float>(m_loops);
}

}  // namespace engine
