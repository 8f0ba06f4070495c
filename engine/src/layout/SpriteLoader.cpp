/*
 * Creates plain sprites for a layout and applies their picture and the two flip flags. The type
 * reported by getPropertyType() has to agree with the handler that knows the name; other names,
 * and nodes that are not sprites, fall through to NodeLoader.
 */
#include "engine/layout/SpriteLoader.h"

#include "engine/scene/Sprite.h"

namespace engine {

SpriteLoader* SpriteLoader::loader() {
    auto* loader = new SpriteLoader();
    loader->autorelease();
    return loader;
}

Node* SpriteLoader::createNode(Node*, LayoutReader*) {
    return Sprite::create();
}

// A new property needs an entry here and a branch in the handler of the same type, or its value
// ends up in the base class.
LayoutPropType SpriteLoader::getPropertyType(const std::string& name) const {
    if (name == "picture") return LayoutPropType::SpriteFrame;
    if (name == "flipX" || name == "flipY") return LayoutPropType::Check;
    return NodeLoader::getPropertyType(name);
}

void SpriteLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name,
                                               SpriteFrame* value, LayoutReader* reader) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite && name == "picture") {
        sprite->setSpriteFrame(value);
    } else {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    }
}

void SpriteLoader::onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                                         LayoutReader* reader) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    // Each flag sets one axis and leaves the other as it was, so their order in the layout does
    // not matter.
    if (sprite && name == "flipX") {
        sprite->setFlipX(value);
    } else if (sprite && name == "flipY") {
        sprite->setFlipY(value);
    } else {
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
    }
}

}  // namespace engine
