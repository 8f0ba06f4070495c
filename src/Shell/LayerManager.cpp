/*
 * Builds layers by id and remembers the latest one of each in a slot. A registered factory takes
 * precedence over the layout file; a layer read from a file is also handed its animation manager
 * if it can take one. Ids are range-checked before they index the slot and factory arrays.
 */
#include "Shell/LayerManager.h"

#include "Shell/GameLayouts.h"
#include "Shell/LayoutAnimationOwner.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

const char* kTag = "LayerManager";

}  // namespace

LayerManager* LayerManager::getInstance() {
    static LayerManager* manager = new LayerManager();
    return manager;
}

const char* LayerManager::layoutFileFor(LayerId id) {
    switch (id) {
        case LAYER_MAIN_MENU: return "ccb/MainLayer.ccbi";
        case LAYER_HELP: return "ccb/Help.ccbi";
        case LAYER_LOADING: return "ccb/Loading.ccbi";
        case LAYER_GAME_BACKGROUND: return "ccb/gamebg.ccbi";
        case LAYER_HUD: return "ccb/Game.ccbi";
        default: return "";
    }
}

engine::Layer* LayerManager::createLayer(LayerId id, engine::Scene* scene, int zOrder) {
    if (id < 0 || id >= LAYER_COUNT) return nullptr;
    engine::Layer* layer = nullptr;
    if (m_factories[id]) {
        layer = m_factories[id]();
    } else {
        // Every read gets a fresh library and a fresh reader, both autoreleased: gone after the frame.
        engine::LayoutAnimationManager* manager = nullptr;
        engine::Node* root = GameLayouts::read(layoutFileFor(id), nullptr, &manager);
        layer = dynamic_cast<engine::Layer*>(root);
        if (root && !layer) ENGINE_LOGE(kTag, "%s does not have a layer at its root", layoutFileFor(id));
        if (auto* owner = dynamic_cast<LayoutAnimationOwner*>(layer)) owner->setAnimationManager(manager);
    }
    if (!layer) return nullptr;
    // A failed build has already returned, so it keeps the slot's previous entry; a success drops
    // the slot's reference to the old layer but does not take that layer off its parent.
    m_layers[id] = layer;
    if (scene) scene->addChild(layer, zOrder);
    return layer;
}

void LayerManager::setLayerFactory(LayerId id, LayerFactory factory) {
    if (id >= 0 && id < LAYER_COUNT) m_factories[id] = std::move(factory);
}

void LayerManager::removeLayer(LayerId id) {
    if (id < 0 || id >= LAYER_COUNT || !m_layers[id]) return;
    // The local reference keeps the layer alive through its clean-up while the slot is already
    // empty, so code run by the clean-up gets null from getLayer.
    engine::RefPtr<engine::Layer> layer = std::move(m_layers[id]);
    m_layers[id] = nullptr;
    layer->removeFromParentAndCleanup(true);
}

engine::Layer* LayerManager::getLayer(LayerId id) const {
    return id < 0 || id >= LAYER_COUNT ? nullptr : m_layers[id].get();
}
