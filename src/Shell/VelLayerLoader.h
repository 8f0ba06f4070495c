#pragma once
// The family of loaders for the game's own layer classes: a layer loader (so the layout's layer
// properties apply as to any layer) whose node factory is T::create(). `Self` is the named loader
// class, so that `loader()` makes one of those.
#include "engine/layout/LayerLoader.h"

template <typename T, typename Self>
class VelLayerLoader : public engine::LayerLoader {
public:
    static Self* loader() {
        Self* made = new (std::nothrow) Self();
        if (made) made->autorelease();
        return made;
    }
    engine::Node* createNode(engine::Node*, engine::LayoutReader*) override { return T::create(); }
};
