#pragma once
// Told by a layout's animation manager each time one of its timelines completes. An alternative to the
// manager's completion callback for classes that prefer an interface; both are called when both are set.
#include <string>

namespace engine {

class LayoutAnimationManagerDelegate {
public:
    virtual ~LayoutAnimationManagerDelegate() = default;
    virtual void completedAnimationSequenceNamed(const std::string& name) = 0;
};

}  // namespace engine
