#pragma once
// The selector hook of a layout's root: turns the `selector` names of the layout's buttons into
// handlers, once the whole layout is built and its members bound.
#include <functional>
#include <string>

#include "engine/scene/ControlButton.h"

namespace engine {

class Ref;

class LayoutSelectorResolver {
public:
    using MenuItemHandler = std::function<void(Ref* sender)>;

    virtual ~LayoutSelectorResolver() = default;
    // The handler for a button's selector, attached for TouchUpInside; an empty one leaves the button
    // without an action (logged by the reader).
    virtual ControlButton::Handler onResolveControlSelector(Ref* target, const std::string& selectorName) = 0;
    // Menu items are not part of the format, so the reader never asks; classes that implement the
    // hooks as a set may still declare it.
    virtual MenuItemHandler onResolveMenuItemSelector(Ref* /*target*/, const std::string& /*selectorName*/) {
        return {};
    }
};

}  // namespace engine
