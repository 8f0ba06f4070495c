/*
 * Looks up animations by name in the engine's animation cache and, on a miss, assembles them from
 * frames already in the sprite frame cache. Nothing here loads a frame list, so the lists must be
 * added before a name is first requested.
 */
#include "Shell/AnimResManager.h"

#include <cstdio>
#include <vector>

#include "engine/resource/Animation.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/SpriteFrameCache.h"

AnimResManager* AnimResManager::getInstance() {
    static AnimResManager* instance = new AnimResManager();
    return instance;
}

engine::Animation* AnimResManager::getAnimationByName(const std::string& name) {
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    if (engine::Animation* cached = cache->animationByName(name)) return cached;
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 0;; ++i) {
        char frameName[512];
        std::snprintf(frameName, sizeof frameName, "%s.swf/%04d", name.c_str(), i);
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
        if (!frame) break;
        frames.push_back(frame);
    }
    engine::Animation* animation = engine::Animation::create(frames, kFrameDelay);
    // A short or empty animation is cached as well, so later calls return it unchanged until it
    // leaves the cache.
    cache->addAnimation(animation, name);
    return animation;
}

void AnimResManager::clearAnimationChacheByName(const std::string& name) {
    engine::AnimationCache::getInstance()->removeAnimationByName(name);
}
