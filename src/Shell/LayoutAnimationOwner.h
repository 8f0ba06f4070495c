#pragma once
// A layer that runs its own layout's timelines: whoever reads its layout hands it the animation
// manager the reader made, so that the registry need not know the layer's class.
namespace engine {
class LayoutAnimationManager;
}

class LayoutAnimationOwner {
public:
    virtual ~LayoutAnimationOwner() = default;
    virtual void setAnimationManager(engine::LayoutAnimationManager* manager) = 0;
};
