/*
 * Loads and unloads the game's atlases and the menu's and the round's sound effects, with one flag
 * per group deciding whether a call does any work. The atlas batch nodes hang under a holder node
 * and keep their textures referenced from preload to unload. The unload goes through nodes, frame
 * lists, animations and then textures, because each earlier step drops references that would
 * otherwise keep a texture in the cache.
 */
#include "Shell/DynamicResource.h"

#include <string>

#include "Shell/SoundManager.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

std::string atlasName(int i) {
    return "plist/animation" + std::to_string(i) + ".pvr.ccz";
}
std::string frameListName(int i) {
    return "plist/animation" + std::to_string(i) + ".plist";
}

// Both ends of each range are included, and the numbers are cast to SoundId, so renumbering that
// enumeration means changing these bounds too.
constexpr int kFirstMenuSound = 2, kLastMenuSound = 5;
constexpr int kFirstGameSound = 6, kLastGameSound = 25;

}  // namespace

DynamicResource* DynamicResource::getInstance() {
    static DynamicResource* instance = new DynamicResource();
    return instance;
}

DynamicResource::DynamicResource() : m_holder(engine::Node::create()) {}

void DynamicResource::preLoadGameVFX() {
    if (m_gameVFX) return;
    for (int i = 1; i <= kAtlasCount; ++i) {
        engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(atlasName(i));
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(frameListName(i));
        // The frame list has been added by this point even when there is no batch to hold.
        if (!batch) continue;
        m_holder->addChild(batch, 0, kFirstBatchTag + i - 1);
        // An atlas can first be drawn deep in a round (the fire ring's): it is uploaded here, in the
        // loading scene, not on that frame.
        engine::Director::getInstance()->prepareTexture(batch->getTexture());
    }
    m_gameVFX = true;
}

void DynamicResource::unLoadGameVFX() {
    if (!m_gameVFX) return;
    // This loop counts from 0 where the preload counts from 1: atlas 1 was tagged 20001 + 1 - 1 =
    // 20001, which is i = 0 here, and atlas 7 has 20007, reached at i = 6.
    for (int i = 0; i < kAtlasCount; ++i) m_holder->removeChildByTag(kFirstBatchTag + i, true);
    for (int i = 1; i <= kAtlasCount; ++i)
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(frameListName(i));
    // The round's animations hold frames of these atlases; once no node runs them, they and then the
    // atlases themselves leave memory (the next round decodes them again).
    engine::AnimationCache::getInstance()->removeUnusedAnimations();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (int i = 1; i <= kAtlasCount; ++i) {
        engine::Texture2D* atlas = textures->textureForKey(atlasName(i));
        // A count of 1 means that only the cache still holds the atlas; one that is referenced
        // elsewhere stays cached.
        if (atlas && atlas->getReferenceCount() == 1) textures->removeTextureForKey(atlasName(i));
    }
    m_gameVFX = false;
}

void DynamicResource::preLoadMenuSFX() {
    if (m_menuSFX) return;
    for (int id = kFirstMenuSound; id <= kLastMenuSound; ++id)
        SoundManager::getInstance()->preloadEffect(static_cast<SoundId>(id));
    m_menuSFX = true;
}

void DynamicResource::unLoadMenuSFX() {
    if (!m_menuSFX) return;
    for (int id = kFirstMenuSound; id <= kLastMenuSound; ++id)
        SoundManager::getInstance()->unloadEffect(static_cast<SoundId>(id));
    m_menuSFX = false;
}

void DynamicResource::preLoadGameSFX() {
    if (m_gameSFX) return;
    for (int id = kFirstGameSound; id <= kLastGameSound; ++id)
        SoundManager::getInstance()->preloadEffect(static_cast<SoundId>(id));
    m_gameSFX = true;
}

void DynamicResource::unLoadGameSFX() {
    if (!m_gameSFX) return;
    for (int id = kFirstGameSound; id <= kLastGameSound; ++id)
        SoundManager::getInstance()->unloadEffect(static_cast<SoundId>(id));
    m_gameSFX = false;
}
