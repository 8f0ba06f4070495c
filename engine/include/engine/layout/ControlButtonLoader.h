#pragma once
// Loads control buttons: titles, title colours and backgrounds per state ("|1" normal, "|2"
// highlighted, "|3" disabled), the title font, the preferred size and the switches. The titles go
// through onHandlePropTypeString, which a subclass may override (to upper-case them, say).
#include "engine/layout/NodeLoader.h"

namespace engine {

class ControlButtonLoader : public NodeLoader {
public:
    static ControlButtonLoader* loader();

    Node* createNode(Node* parent, LayoutReader* reader) override;
    LayoutPropType getPropertyType(const std::string& name) const override;

protected:
    ControlButtonLoader() = default;

    void onHandlePropTypeString(Node* node, Node* parent, const std::string& name, const std::string& value,
                                LayoutReader* reader) override;
    void onHandlePropTypeColor3(Node* node, Node* parent, const std::string& name, const Color3B& value,
                                LayoutReader* reader) override;
    void onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name, const std::string& value,
                                 LayoutReader* reader) override;
    void onHandlePropTypeFloat(Node* node, Node* parent, const std::string& name, float value,
                               LayoutReader* reader) override;
    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* value,
                                     LayoutReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                              LayoutReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                               LayoutReader* reader) override;
};

}  // namespace engine
