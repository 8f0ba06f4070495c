#pragma once
// Loads layers: the node properties plus the layer's input switches. The game's own layer classes
// have loaders that derive from this one and only make their class in createNode.
#include "engine/layout/NodeLoader.h"

namespace engine {

class LayerLoader : public NodeLoader {
public:
    static LayerLoader* loader();

    Node* createNode(Node* parent, LayoutReader* reader) override;
    LayoutPropType getPropertyType(const std::string& name) const override;

protected:
    LayerLoader() = default;

    void onHandlePropTypeInteger(Node* node, Node* parent, const std::string& name, int value,
                                 LayoutReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                               LayoutReader* reader) override;
};

}  // namespace engine
