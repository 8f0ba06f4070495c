/*
 * Supplies the node and the value types of its properties, with a handler for the picture and
 * another for on/off values.
 */
#pragma once
// Loads sprites: the node properties plus the picture and its flips.
#include "engine/layout/NodeLoader.h"

namespace engine {

class SpriteLoader : public NodeLoader {
public:
    static SpriteLoader* loader();

    Node* createNode(Node* parent, LayoutReader* reader) override;
    LayoutPropType getPropertyType(const std::string& name) const override;

protected:
    SpriteLoader() = default;

    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* value,
                                     LayoutReader* reader) override;
    // One call carries one bool, so `name` is what tells the flips apart.
    void onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                               LayoutReader* reader) override;
};

}  // namespace engine
