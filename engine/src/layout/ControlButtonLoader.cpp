/*
 * Builds a ControlButton for a layout and routes its properties to the button's setters.
 * getPropertyType() gives the value type for a property name, and the handler for that type
 * matches the name again before it acts. Per-state names such as "title|2" are split by one shared
 * helper, so the type lookup and the handlers agree on which suffixes count. Whatever a handler
 * does not recognise, or receives for a node that is not a ControlButton, goes on to NodeLoader.
 */
#include "engine/layout/ControlButtonLoader.h"

#include "engine/scene/ControlButton.h"

namespace engine {
namespace {

// "title|2" → Highlighted. False for a name that is not `prefix` + "|1".."|4".
bool stateOf(const std::string& name, const std::string& prefix, ControlState& state) {
    // The exact length is tested first, which keeps the index below in range and separates
    // prefixes that begin alike: "title|2" has 7 characters, 5 + 2, and passes for "title", while
    // "titleColor|2" has 12 and does not.
    if (name.size() != prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0 ||
        name[prefix.size()] != '|') {
        return false;
    }
    switch (name.back()) {
        case '1': state = ControlState::Normal; return true;
        case '2': state = ControlState::Highlighted; return true;
        case '3': state = ControlState::Disabled; return true;
        case '4': state = ControlState::Selected; return true;
        // "title|5" or "title|x" ends here with `state` unwritten, so a caller may read it only
        // after a true result.
        default: return false;
    }
}

bool isPerState(const std::string& name, const std::string& prefix) {
    ControlState state;
    return stateOf(name, prefix, state);
}

}  // namespace

ControlButtonLoader* ControlButtonLoader::loader() {
    auto* loader = new ControlButtonLoader();
    // The pool gives back one reference at its next clear(), so a caller that keeps the loader
    // longer has to retain it.
    loader->autorelease();
    return loader;
}

Node* ControlButtonLoader::createNode(Node*, LayoutReader*) {
    return ControlButton::create();
}

// A name added here needs a branch in the handler of the same type; without one the value falls
// through to NodeLoader instead of reaching the button.
LayoutPropType ControlButtonLoader::getPropertyType(const std::string& name) const {
    if (isPerState(name, "title")) return LayoutPropType::String;
    if (isPerState(name, "titleColor")) return LayoutPropType::Color3;
    if (name == "background" || isPerState(name, "background")) return LayoutPropType::SpriteFrame;
    if (name == "titleFont") return LayoutPropType::FontTTF;
    if (name == "titleFontSize") return LayoutPropType::Float;
    if (name == "preferredSize") return LayoutPropType::Size;
    if (name == "enabled" || name == "selected" || name == "zoomOnTouchDown") return LayoutPropType::Check;
    return NodeLoader::getPropertyType(name);
}

void ControlButtonLoader::onHandlePropTypeString(Node* node, Node* parent, const std::string& name,
                                                 const std::string& value, LayoutReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    ControlState state;
    // The order matters: `state` is uninitialised until stateOf() succeeds, and a null button,
    // which dynamic_cast gives for another kind of node, skips straight to the base loader.
    if (button && stateOf(name, "title", state)) {
        button->setTitleForState(value, state);
    } else {
        NodeLoader::onHandlePropTypeString(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeColor3(Node* node, Node* parent, const std::string& name,
                                                 const Color3B& value, LayoutReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    ControlState state;
    if (button && stateOf(name, "titleColor", state)) {
        button->setTitleColorForState(value, state);
    } else {
        NodeLoader::onHandlePropTypeColor3(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name,
                                                  const std::string& value, LayoutReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    if (button && name == "titleFont") {
        // The other states fall back to the normal state's font.
        button->setTitleTTFForState(value, ControlState::Normal);
    } else {
        NodeLoader::onHandlePropTypeFontTTF(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeFloat(Node* node, Node* parent, const std::string& name,
                                                float value, LayoutReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    if (button && name == "titleFontSize") {
        // Only the Normal size is set: this name has no per-state form here, so "titleFontSize|2"
        // is left to NodeLoader.
        button->setTitleTTFSizeForState(value, ControlState::Normal);
    } else {
        NodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name,
                                                      SpriteFrame* value, LayoutReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    ControlState state = ControlState::Normal;
    // Plain "background" short-circuits past stateOf() and keeps the Normal set above, the same
    // result as "background|1"; "background|3" overwrites it with Disabled.
    if (button && (name == "background" || stateOf(name, "background", state))) {
        button->setBackgroundSpriteFrameForState(value, state);
    } else {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeSize(Node* node, Node* parent, const std::string& name,
                                               const Size& value, LayoutReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    if (button && name == "preferredSize") {
        button->setPreferredSize(value);
    } else {
        NodeLoader::onHandlePropTypeSize(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                                                LayoutReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    if (button && name == "enabled") {
        button->setEnabled(value);
    } else if (button && name == "selected") {
        button->setSelected(value);
    } else if (button && name == "zoomOnTouchDown") {
        button->setZoomOnTouchDown(value);
    } else {
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
    }
}

}  // namespace engine
