/*
 * Pairs a node factory with typed property handlers: a property name is given a value type by
 * getPropertyType, and the picture, size and rectangle handlers take the matching values.
 */
#pragma once
// Loads nine-slice sprites: the picture, its drawn size and its cap insets.
#include "engine/layout/NodeLoader.h"

namespace engine {

class Scale9SpriteLoader : public NodeLoader {
public:
    static Scale9SpriteLoader* loader();

    Node* createNode(Node* parent, LayoutReader* reader) override;
    LayoutPropType getPropertyType(const std::string& name) const override;

protected:
    // Protected, so outside code gets an instance from loader() while a subclass can still derive
    // from this one.
    Scale9SpriteLoader() = default;

    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* value,
                                     LayoutReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                              LayoutReader* reader) override;
    void onHandlePropTypeRect(Node* node, Node* parent, const std::string& name, const Rect& value,
                              LayoutReader* reader) override;
};

}  // namespace engine
