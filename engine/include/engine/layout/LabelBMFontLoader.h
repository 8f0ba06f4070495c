/*
 * Turns layout attributes into a bitmap-font label: createNode supplies the node, getPropertyType
 * tells the inherited parsing how to read each value, and the typed handlers receive the results.
 */
#pragma once
// Loads bitmap-font labels. The text ("string") goes through onHandlePropTypeText, which a subclass
// may override.
#include "engine/layout/NodeLoader.h"

namespace engine {

class LabelBMFontLoader : public NodeLoader {
public:
    static LabelBMFontLoader* loader();

    Node* createNode(Node* parent, LayoutReader* reader) override;
    LayoutPropType getPropertyType(const std::string& name) const override;

protected:
    LabelBMFontLoader() = default;

    void onHandlePropTypeText(Node* node, Node* parent, const std::string& name, const std::string& value,
                              LayoutReader* reader) override;
    // The value is a path to a font descriptor, not a family name.
    void onHandlePropTypeFntFile(Node* node, Node* parent, const std::string& name, const std::string& value,
                                 LayoutReader* reader) override;
    // The text has already become a number: "center" arrives as 1.
    void onHandlePropTypeAlignment(Node* node, Node* parent, const std::string& name, int value,
                                   LayoutReader* reader) override;
};

}  // namespace engine
