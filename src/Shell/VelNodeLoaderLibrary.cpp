/*
 * Builds a loader library that maps layout class names to the loaders creating their nodes: the
 * game's own entries first, then the engine's defaults.
 */
#include "Shell/VelNodeLoaderLibrary.h"

#include "Frontend/MenuLayer.h"
#include "Shell/LoadingLayer.h"
#include "Shell/VelTextLoaders.h"

VelNodeLoaderLibrary* VelNodeLoaderLibrary::library() {
    // The new library belongs to the autorelease pool, so a caller that needs it beyond the pool's
    // next drain must retain it. The same holds for newDefaultNodeLoaderLibrary.
    auto* made = new VelNodeLoaderLibrary();
    made->autorelease();
    return made;
}

VelNodeLoaderLibrary* VelNodeLoaderLibrary::newDefaultNodeLoaderLibrary() {
    VelNodeLoaderLibrary* made = library();
    made->registerDefaultNodeLoaders();
    return made;
}

void VelNodeLoaderLibrary::registerDefaultNodeLoaders() {
    // The order is the game's table; classes of later parts of the game join it as they are built.
    registerNodeLoader("LabelTTF", VelLabelTTFLoader::loader());
    registerNodeLoader("LabelBMFont", VelLabelBMFontLoader::loader());
    registerNodeLoader("ControlButton", VelControlButtonLoader::loader());
    registerNodeLoader("MainLayer", MenuLayerLoader::loader());
    registerNodeLoader("LoadingLayer", LoadingLayerLoader::loader());
    engine::NodeLoaderLibrary::registerDefaultNodeLoaders();
}

std::vector<std::string> VelNodeLoaderLibrary::knownClassNames() {
    // Builds a complete library just to read its names, so the list follows the registrations.
    engine::RefPtr<VelNodeLoaderLibrary> all = newDefaultNodeLoaderLibrary();
    return all->getClassNames();
}
