/*
 * Checks an animation's duration arithmetic and the cache that holds animations by name. Objects
 * come from create and are released through the autorelease pool, so a test clears the pool where
 * a frame would end, both to tidy up and to show who still holds a reference.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/resource/Animation.h"
#include "engine/resource/AnimationCache.h"

using engine::Animation;
using engine::AnimationCache;
using engine::AutoreleasePool;
using engine::Rect;
using engine::SpriteFrame;

namespace {

// Frames without a texture are enough, because only their number matters to these tests.
std::vector<SpriteFrame*> framesOf(int count) {
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < count; ++i) frames.push_back(SpriteFrame::create(nullptr, Rect(0, 0, 1, 1)));
    return frames;
}

TEST(Animation, DurationIsFramesTimesDelayTimesLoops) {
    Animation* twelve = Animation::create(framesOf(12), 0.04f);
    EXPECT_EQ(twelve->getFrames().size(), 12u);
    // 12 frames × 0.04 s, played once; the next line has 5 × 0.1 s × 3 loops = 1.5 s.
    EXPECT_FLOAT_EQ(twelve->getDuration(), 0.48f);
    EXPECT_FLOAT_EQ(Animation::create(framesOf(5), 0.1f, 3)->getDuration(), 1.5f);
    EXPECT_FLOAT_EQ(Animation::create({}, 0.04f)->getDuration(), 0.0f) << "a name with no frames";
    AutoreleasePool::getInstance().clear();
}

TEST(Animation, TheCacheHoldsAnimationsByName) {
    AnimationCache* cache = AnimationCache::getInstance();
    Animation* bomb = Animation::create(framesOf(3), 0.04f);
    cache->addAnimation(bomb, "bomb");
    // Drops the pool's reference, so the lookup below works only if the cache holds its own.
    AutoreleasePool::getInstance().clear();
    ASSERT_EQ(cache->animationByName("bomb"), bomb) << "the cache keeps it past the frame's end";
    EXPECT_EQ(cache->animationByName("fire"), nullptr);

    Animation* replacement = Animation::create(framesOf(1), 0.04f);
    cache->addAnimation(replacement, "bomb");
    // Adding under a used name replaces the entry.
    EXPECT_EQ(cache->animationByName("bomb"), replacement);
    cache->removeAnimationByName("bomb");
    EXPECT_EQ(cache->animationByName("bomb"), nullptr);

    cache->addAnimation(Animation::create(framesOf(1), 0.04f), "a");
    cache->addAnimation(Animation::create(framesOf(1), 0.04f), "b");
    cache->removeAll();
    EXPECT_EQ(cache->getAnimationCount(), 0u);
    AutoreleasePool::getInstance().clear();
}

}  // namespace
