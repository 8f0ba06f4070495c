/*
 * Maps the class names used in a layout to the loaders that build their nodes. Registration fills
 * two members together: m_loaders for lookup by name and m_order for the sequence in which names
 * were added, so each name is in both or in neither. The first loader under a name stays until it
 * is unregistered or the library is purged.
 */
#include "engine/layout/NodeLoaderLibrary.h"

#include <algorithm>

#include "engine/layout/ControlButtonLoader.h"
#include "engine/layout/LabelBMFontLoader.h"
#include "engine/layout/LabelTTFLoader.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/ProgressTimerLoader.h"
#include "engine/layout/Scale9SpriteLoader.h"
#include "engine/layout/SpriteLoader.h"

namespace engine {

NodeLoaderLibrary* NodeLoaderLibrary::library() {
    auto* library = new NodeLoaderLibrary();
    library->autorelease();
    return library;
}

NodeLoaderLibrary* NodeLoaderLibrary::newDefaultNodeLoaderLibrary() {
    NodeLoaderLibrary* library = NodeLoaderLibrary::library();
    library->registerDefaultNodeLoaders();
    return library;
}

// Lists the same eight names, in the same order, as registerDefaultNodeLoaders(); a change to one
// needs the same change in the other.
const std::vector<std::string>& NodeLoaderLibrary::defaultClassNames() {
    static const std::vector<std::string> names{"Node",          "Layer",        "Sprite",
                                                "LabelTTF",      "LabelBMFont",  "Scale9Sprite",
                                                "ControlButton", "ProgressTimer"};
    return names;
}

bool NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader) {
    if (!loader || className.empty() || className == "File") return false;
    // emplace leaves an existing entry alone, so a second "Sprite" returns false and adds no
    // duplicate to m_order.
    if (!m_loaders.emplace(className, loader).second) return false;
    m_order.push_back(className);
    return true;
}

void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className) {
    if (m_loaders.erase(className) == 0) return;
    // The name is certain to be found, as it was just erased from m_loaders; erasing end() would
    // be undefined.
    m_order.erase(std::find(m_order.begin(), m_order.end(), className));
}

NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const {
    auto it = m_loaders.find(className);
    return it == m_loaders.end() ? nullptr : it->second.get();
}

// Results are ignored on purpose of the first-wins rule: a "Sprite" loader registered earlier
// stays in place.
void NodeLoaderLibrary::registerDefaultNodeLoaders() {
    registerNodeLoader("Node", NodeLoader::loader());
    registerNodeLoader("Layer", LayerLoader::loader());
    registerNodeLoader("Sprite", SpriteLoader::loader());
    registerNodeLoader("LabelTTF", LabelTTFLoader::loader());
    registerNodeLoader("LabelBMFont", LabelBMFontLoader::loader());
    registerNodeLoader("Scale9Sprite", Scale9SpriteLoader::loader());
    registerNodeLoader("ControlButton", ControlButtonLoader::loader());
    registerNodeLoader("ProgressTimer", ProgressTimerLoader::loader());
}

void NodeLoaderLibrary::purge() {
    m_loaders.clear();
    m_order.clear();
}

}  // namespace engine
