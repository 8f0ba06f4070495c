/*
 * Keeps animations by name in one process-wide map whose entries each hold a reference, so an
 * animation stays alive here until it is replaced or removed. Lookups hand out plain pointers.
 */
#include "engine/resource/AnimationCache.h"

namespace engine {

AnimationCache* AnimationCache::getInstance() {
    // Never destroyed: at exit the renderer is gone, and releasing the textures its frames hold would reach
    // it.
    static AnimationCache* instance = new AnimationCache();
    return instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    m_animations[name] = animation;
}

Animation* AnimationCache::animationByName(const std::string& name) const {
    auto found = m_animations.find(name);
    return found == m_animations.end() ? nullptr : found->second.get();
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    m_animations.erase(name);
}

void AnimationCache::removeUnusedAnimations() {
    for (auto it = m_animations.begin(); it != m_animations.end();) {
        // A count of 1 means that the map's own reference is the last one.
        if (it->second->getReferenceCount() == 1) {
            it = m_animations.erase(it);
        } else {
            ++it;
        }
    }
}

void AnimationCache::removeAll() {
    // Swapped out first, so that m_animations is already empty while the references are released.
    std::unordered_map<std::string, RefPtr<Animation>> dropped;
    dropped.swap(m_animations);
}

}  // namespace engine
