#include "Shell/GameLayouts.h"

#include "Shell/VelNodeLoaderLibrary.h"
#include "engine/layout/LayoutReader.h"

namespace {

GameLayouts::LibraryFactory g_factory;

}  // namespace

void GameLayouts::setLibraryFactory(LibraryFactory factory) {
    g_factory = std::move(factory);
}

engine::NodeLoaderLibrary* GameLayouts::newLibrary() {
    return g_factory ? g_factory() : VelNodeLoaderLibrary::newDefaultNodeLoaderLibrary();
}

engine::Node* GameLayouts::read(const std::string& file, engine::NodeLoaderLibrary* library,
                                engine::LayoutAnimationManager** animationManager) {
    if (!library) library = newLibrary();
    if (!library) return nullptr;
    engine::LayoutReader* reader = engine::LayoutReader::create(library);
    engine::Node* root = reader->readNodeGraphFromFile(file);
    if (animationManager) *animationManager = root ? reader->getAnimationManager() : nullptr;
    return root;
}
