/*
 * Builds a LabelBMFont from a layout and sets its text, font file and alignment. getPropertyType
 * names the kind of value for each property, and the handler of that kind must know the same name.
 * Other names and other kinds of node are passed to NodeLoader.
 */
#include "engine/layout/LabelBMFontLoader.h"

#include "engine/scene/LabelBMFont.h"

namespace engine {

// Autoreleased: retain the loader to keep it.
LabelBMFontLoader* LabelBMFontLoader::loader() {
    auto* loader = new LabelBMFontLoader();
    loader->autorelease();
    return loader;
}

Node* LabelBMFontLoader::createNode(Node*, LayoutReader*) {
    // The font comes as a property: the label starts without one.
    return LabelBMFont::create();
}

// A name missing here gets NodeLoader's type, so its value may never reach the handler below that
// knows it.
LayoutPropType LabelBMFontLoader::getPropertyType(const std::string& name) const {
    if (name == "string") return LayoutPropType::Text;
    if (name == "fntFile") return LayoutPropType::FntFile;
    if (name == "alignment") return LayoutPropType::Alignment;
    return NodeLoader::getPropertyType(name);
}

void LabelBMFontLoader::onHandlePropTypeText(Node* node, Node* parent, const std::string& name,
                                             const std::string& value, LayoutReader* reader) {
    auto* label = dynamic_cast<LabelBMFont*>(node);
    if (label && name == "string") {
        label->setString(value);
    } else {
        NodeLoader::onHandlePropTypeText(node, parent, name, value, reader);
    }
}

void LabelBMFontLoader::onHandlePropTypeFntFile(Node* node, Node* parent, const std::string& name,
                                                const std::string& value, LayoutReader* reader) {
    auto* label = dynamic_cast<LabelBMFont*>(node);
    if (label && name == "fntFile") {
        label->setFntFile(value);  // a font that does not load is logged; the label draws nothing
    } else {
        NodeLoader::onHandlePropTypeFntFile(node, parent, name, value, reader);
    }
}

void LabelBMFontLoader::onHandlePropTypeAlignment(Node* node, Node* parent, const std::string& name,
                                                  int value, LayoutReader* reader) {
    auto* label = dynamic_cast<LabelBMFont*>(node);
    if (label && name == "alignment") {
        // The layout's number is used as the enum value itself, so reordering TextHAlignment would
        // change how existing layouts look.
        label->setAlignment(static_cast<TextHAlignment>(value));
    } else {
        NodeLoader::onHandlePropTypeAlignment(node, parent, name, value, reader);
    }
}

}  // namespace engine
