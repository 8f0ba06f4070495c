/*
 * Builds a Layer from a layout and sets its touch and keypad options. getPropertyType sorts the
 * names into flags and one integer, and the two handlers apply them. Names they do not know go to
 * NodeLoader.
 */
#include "engine/layout/LayerLoader.h"

#include "engine/scene/Layer.h"

namespace engine {

// Autoreleased; a caller that keeps the loader retains it.
LayerLoader* LayerLoader::loader() {
    auto* loader = new LayerLoader();
    loader->autorelease();
    return loader;
}

Node* LayerLoader::createNode(Node*, LayoutReader*) {
    return Layer::create();
}

// A new option needs its name here and in the handler of the same type.
LayoutPropType LayerLoader::getPropertyType(const std::string& name) const {
    if (name == "touchEnabled" || name == "keypadEnabled" || name == "swallowsTouches")
        return LayoutPropType::Check;
    if (name == "touchPriority") return LayoutPropType::Integer;
    return NodeLoader::getPropertyType(name);
}

void LayerLoader::onHandlePropTypeInteger(Node* node, Node* parent, const std::string& name, int value,
                                          LayoutReader* reader) {
    auto* layer = dynamic_cast<Layer*>(node);
    if (layer && name == "touchPriority") {
        layer->setTouchPriority(value);
    } else {
        NodeLoader::onHandlePropTypeInteger(node, parent, name, value, reader);
    }
}

void LayerLoader::onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                                        LayoutReader* reader) {
    auto* layer = dynamic_cast<Layer*>(node);
    // Each flag is applied as it arrives, independent of the others, and a node that is not a
    // Layer skips all three branches.
    if (layer && name == "touchEnabled") {
        layer->setTouchEnabled(value);
    } else if (layer && name == "keypadEnabled") {
        layer->setKeypadEnabled(value);
    } else if (layer && name == "swallowsTouches") {
        layer->setSwallowsTouches(value);
    } else {
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
    }
}

}  // namespace engine
