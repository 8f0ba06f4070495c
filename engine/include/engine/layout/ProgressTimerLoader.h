/*
 * Extends the general node loader for one kind of node: createNode supplies the node,
 * getPropertyType gives the value type that belongs to a property name, and one handler per value
 * type receives the node with the decoded value. The class declares no fields of its own, so what
 * is loaded goes into the node passed in.
 */
#pragma once
// Loads bar progress timers: the bar's picture (a sprite the timer holds), midpoint, change rate,
// percentage and direction.
#include "engine/layout/NodeLoader.h"

namespace engine {

class ProgressTimerLoader : public NodeLoader {
public:
    static ProgressTimerLoader* loader();

    Node* createNode(Node* parent, LayoutReader* reader) override;
    LayoutPropType getPropertyType(const std::string& name) const override;

protected:
    ProgressTimerLoader() = default;

    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* value,
                                     LayoutReader* reader) override;
    // Midpoint and change rate are both points, so `name` has to tell them apart here.
    void onHandlePropTypePoint(Node* node, Node* parent, const std::string& name, const Point& value,
                               LayoutReader* reader) override;
    void onHandlePropTypeFloat(Node* node, Node* parent, const std::string& name, float value,
                               LayoutReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                               LayoutReader* reader) override;
};

}  // namespace engine
