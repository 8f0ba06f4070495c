#pragma once
// What the menu's own code — its layer and its states — may ask of any of its dialogs without knowing
// the dialog's class: the named operations and flags of the dialog's table, and the animation manager
// its layout came with. Every dialog of the menu is one (through the dialog pattern).
#include <string>

namespace engine {
class LayoutAnimationManager;
}

class MenuDialog {
public:
    virtual ~MenuDialog() = default;
    // The named operation (with its integer argument, if it takes one); false when the dialog has none.
    virtual bool runOperation(const std::string& name, int argument = 0) = 0;
    // The named flag; false when the flag is false or the dialog has no such flag.
    virtual bool queryFlag(const std::string& name) const = 0;
    // Keeps `manager` and listens to its timelines' completions.
    virtual void setAnimationManager(engine::LayoutAnimationManager* manager) = 0;
};
