/*
 * Builds a TrueType label from layout attributes: createNode supplies the node, then the inherited
 * parsing asks getPropertyType for each value's type and calls the matching handler here.
 */
#pragma once
// Loads TrueType labels. The text ("string") goes through onHandlePropTypeText, which a subclass may
// override to localise it.
#include "engine/layout/NodeLoader.h"

namespace engine {

class LabelTTFLoader : public NodeLoader {
public:
    static LabelTTFLoader* loader();

    Node* createNode(Node* parent, LayoutReader* reader) override;
    // The answer selects the handler, so a name reported as Unknown is logged and skipped, and the
    // node keeps its default.
    LayoutPropType getPropertyType(const std::string& name) const override;

protected:
    LabelTTFLoader() = default;

    void onHandlePropTypeText(Node* node, Node* parent, const std::string& name, const std::string& value,
                              LayoutReader* reader) override;
    // The value is a font family name, unlike the descriptor path a bitmap-font label takes.
    void onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name, const std::string& value,
                                 LayoutReader* reader) override;
    void onHandlePropTypeFloat(Node* node, Node* parent, const std::string& name, float value,
                               LayoutReader* reader) override;
    // Receives both numbers together, parsed from "w,h".
    void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                              LayoutReader* reader) override;
    void onHandlePropTypeAlignment(Node* node, Node* parent, const std::string& name, int value,
                                   LayoutReader* reader) override;
};

}  // namespace engine
