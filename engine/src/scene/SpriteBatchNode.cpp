/*
 * Makes an autoreleased node that holds one texture, given directly or loaded by file name, and
 * returns null when there is no texture.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/resource/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileName) {
    return createWithTexture(TextureCache::getInstance()->addImage(fileName));
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    auto* node = new SpriteBatchNode();
    node->init();
    node->m_texture = texture;
    node->autorelease();
    return node;
}

}  // namespace engine
