#include "engine/layout/Scale9SpriteLoader.h"

#include "engine/scene/Scale9Sprite.h"

namespace engine {
namespace {

// The engine's nine-slice sprite is made from its picture, but a layout gives the picture as one
// property among others: this one starts empty and takes the picture when it comes.
class EmptyScale9Sprite : public Scale9Sprite {
public:
    static Scale9Sprite* create() {
        auto* sprite = new EmptyScale9Sprite();
        if (!sprite->Node::init()) {
            delete sprite;
            return nullptr;
        }
        sprite->setAnchorPoint(Point(0.5f, 0.5f));
        sprite->autorelease();
        return sprite;
    }
};

}  // namespace

Scale9SpriteLoader* Scale9SpriteLoader::loader() {
    auto* loader = new Scale9SpriteLoader();
    loader->autorelease();
    return loader;
}

Node* Scale9SpriteLoader::createNode(Node*, LayoutReader*) {
    return EmptyScale9Sprite::create();
}

LayoutPropType Scale9SpriteLoader::getPropertyType(const std::string& name) const {
    if (name == "picture") return LayoutPropType::SpriteFrame;
    if (name == "preferredSize") return LayoutPropType::Size;
    if (name == "capInsets") return LayoutPropType::Rect;
    return NodeLoader::getPropertyType(name);
}

void Scale9SpriteLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name,
                                                     SpriteFrame* value, LayoutReader* reader) {
    auto* sprite = dynamic_cast<Scale9Sprite*>(node);
    if (sprite && name == "picture") {
        sprite->setSpriteFrame(value);
        // Without a preferred size (before or after), it is drawn at the picture's own size.
        if (sprite->getContentSize() == Size()) sprite->setPreferredSize(sprite->getOriginalSize());
    } else {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    }
}

void Scale9SpriteLoader::onHandlePropTypeSize(Node* node, Node* parent, const std::string& name,
                                              const Size& value, LayoutReader* reader) {
    auto* sprite = dynamic_cast<Scale9Sprite*>(node);
    if (sprite && name == "preferredSize") {
        sprite->setPreferredSize(value);
    } else {
        NodeLoader::onHandlePropTypeSize(node, parent, name, value, reader);
    }
}

void Scale9SpriteLoader::onHandlePropTypeRect(Node* node, Node* parent, const std::string& name,
                                              const Rect& value, LayoutReader* reader) {
    auto* sprite = dynamic_cast<Scale9Sprite*>(node);
    if (sprite && name == "capInsets") {
        sprite->setCapInsets(value);
    } else {
        NodeLoader::onHandlePropTypeRect(node, parent, name, value, reader);
    }
}

}  // namespace engine
