/*
 * Builds a LabelTTF from a layout and sets its text, font, size, dimensions and both alignments.
 * getPropertyType gives the kind of value for a name, and the handler of that kind compares the
 * name again before calling the label. The names in both places have to match. Anything unknown
 * goes to NodeLoader.
 */
#include "engine/layout/LabelTTFLoader.h"

#include "engine/scene/LabelTTF.h"

namespace engine {

// Autoreleased, so the caller must retain it to keep it.
LabelTTFLoader* LabelTTFLoader::loader() {
    auto* loader = new LabelTTFLoader();
    loader->autorelease();
    return loader;
}

// The label is created without arguments; text and font come later, each through its own handler.
Node* LabelTTFLoader::createNode(Node*, LayoutReader*) {
    return LabelTTF::create();
}

LayoutPropType LabelTTFLoader::getPropertyType(const std::string& name) const {
    if (name == "string") return LayoutPropType::Text;
    if (name == "font") return LayoutPropType::FontTTF;
    if (name == "fontSize") return LayoutPropType::Float;
    if (name == "dimensions") return LayoutPropType::Size;
    // Both directions share one value type, so the handler has to tell them apart by name.
    if (name == "hAlignment" || name == "vAlignment") return LayoutPropType::Alignment;
    return NodeLoader::getPropertyType(name);
}

void LabelTTFLoader::onHandlePropTypeText(Node* node, Node* parent, const std::string& name,
                                          const std::string& value, LayoutReader* reader) {
    // The cast gives null for a node that is not a LabelTTF, and the property then takes the base
    // path.
    auto* label = dynamic_cast<LabelTTF*>(node);
    if (label && name == "string") {
        label->setString(value);
    } else {
        NodeLoader::onHandlePropTypeText(node, parent, name, value, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name,
                                             const std::string& value, LayoutReader* reader) {
    auto* label = dynamic_cast<LabelTTF*>(node);
    if (label && name == "font") {
        label->setFontName(value);
    } else {
        NodeLoader::onHandlePropTypeFontTTF(node, parent, name, value, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeFloat(Node* node, Node* parent, const std::string& name, float value,
                                           LayoutReader* reader) {
    auto* label = dynamic_cast<LabelTTF*>(node);
    if (label && name == "fontSize") {
        label->setFontSize(value);
    } else {
        NodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeSize(Node* node, Node* parent, const std::string& name,
                                          const Size& value, LayoutReader* reader) {
    auto* label = dynamic_cast<LabelTTF*>(node);
    if (label && name == "dimensions") {
        label->setDimensions(value);
    } else {
        NodeLoader::onHandlePropTypeSize(node, parent, name, value, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeAlignment(Node* node, Node* parent, const std::string& name, int value,
                                               LayoutReader* reader) {
    auto* label = dynamic_cast<LabelTTF*>(node);
    if (label && name == "hAlignment") {
        // The same number means different things here and below: each branch casts it to its own
        // enum. The order of both enums is therefore part of the layout format.
        label->setHorizontalAlignment(static_cast<TextHAlignment>(value));
    } else if (label && name == "vAlignment") {
        label->setVerticalAlignment(static_cast<TextVAlignment>(value));
    } else {
        NodeLoader::onHandlePropTypeAlignment(node, parent, name, value, reader);
    }
}

}  // namespace engine
