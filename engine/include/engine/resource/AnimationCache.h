#pragma once
// Frame animations by name, shared by everyone who plays them. The cache holds one reference to each.
// Main thread only; the cache lives until the process ends.
#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/resource/Animation.h"

namespace engine {

class AnimationCache {
public:
    static AnimationCache* getInstance();

    // Stores `animation` under `name`, replacing what was there. A null animation is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    // The animation of that name, or null.
    Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name);
    void removeAll();
    // Drops the animations nothing but the cache holds (no running action, no node): their frames,
    // and the pictures under them, can then leave memory.
    void removeUnusedAnimations();
    size_t getAnimationCount() const { return m_animations.size(); }

private:
    AnimationCache() = default;

    std::unordered_map<std::string, RefPtr<Animation>> m_animations;
};

}  // namespace engine
