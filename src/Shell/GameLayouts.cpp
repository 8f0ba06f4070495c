/*
 * Picks a loader library and reads a layout file with it. Two factories are kept, and the
 * overriding one wins while it is set; without either there is no library and the read gives null.
 */
#include "Shell/GameLayouts.h"

#include "engine/layout/LayoutReader.h"

namespace {

// Function-local: the start registers from a static initialiser of its own.
GameLayouts::LibraryFactory& gameLibrary() {
    static GameLayouts::LibraryFactory factory;
    return factory;
}
GameLayouts::LibraryFactory& overridingLibrary() {
    static GameLayouts::LibraryFactory factory;
    return factory;
}

}  // namespace

void GameLayouts::registerGameLibrary(LibraryFactory factory) {
    gameLibrary() = std::move(factory);
}

void GameLayouts::setLibraryFactory(LibraryFactory factory) {
    overridingLibrary() = std::move(factory);
}

engine::NodeLoaderLibrary* GameLayouts::newLibrary() {
    if (overridingLibrary()) return overridingLibrary()();
    return gameLibrary() ? gameLibrary()() : nullptr;
}

engine::Node* GameLayouts::read(const std::string& file, engine::NodeLoaderLibrary* library,
                                engine::LayoutAnimationManager** animationManager) {
    if (!library) library = newLibrary();
    if (!library) return nullptr;
    engine::LayoutReader* reader = engine::LayoutReader::create(library);
    engine::Node* root = reader->readNodeGraphFromFile(file);
    // A failed read writes null here, but the return for a missing library comes earlier and
    // leaves the caller's pointer as it was, so callers should start it at null.
    if (animationManager) *animationManager = root ? reader->getAnimationManager() : nullptr;
    return root;
}
