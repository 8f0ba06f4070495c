#pragma once
// The layer registry: one slot per registered layer, filled when the layer is built and emptied when
// its scene goes. The scene owns its layers; a slot holds a reference too, so that a slot never points
// at a freed layer even if a scene goes without emptying it (the registry's answer is then stale, not
// dangling).
#include <functional>

#include "Shell/GameTypes.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

class LayerManager {
public:
    static LayerManager* getInstance();

    // Builds the layer of `id` (from its layout file, or in code for the board), stores it and adds it
    // to `scene` (when given) at `zOrder`. Null for an id outside the table or a layer not built.
    engine::Layer* createLayer(LayerId id, engine::Scene* scene, int zOrder);
    // Removes the layer from its parent with clean-up and empties the slot.
    void removeLayer(LayerId id);
    engine::Layer* getLayer(LayerId id) const;
    // The layout file a layer is read from; "" for the board and ids outside the table.
    static const char* layoutFileFor(LayerId id);
    // Builds a layer that has no layout file (the board) in place of reading one; the start gives
    // the board's when the library loads. Null forgets it.
    using LayerFactory = std::function<engine::Layer*()>;
    void setLayerFactory(LayerId id, LayerFactory factory);

private:
    LayerManager() = default;

    engine::RefPtr<engine::Layer> m_layers[LAYER_COUNT];
    LayerFactory m_factories[LAYER_COUNT];
};
