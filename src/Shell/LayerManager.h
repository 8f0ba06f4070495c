#pragma once
// The layer registry: one slot per registered layer, filled when the layer is built and emptied when
// its scene goes. Slots are plain references; the scene owns its layers.
#include "Shell/GameTypes.h"

namespace engine {
class Layer;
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

private:
    LayerManager() = default;

    engine::Layer* m_layers[LAYER_COUNT] = {};
};
