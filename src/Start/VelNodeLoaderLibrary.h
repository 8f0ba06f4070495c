#pragma once
// The game's loader library: its three text loaders and its layer classes, registered before the
// engine's defaults so that the game's text loaders are the ones used.
#include <string>
#include <vector>

#include "engine/layout/NodeLoaderLibrary.h"

class VelNodeLoaderLibrary : public engine::NodeLoaderLibrary {
public:
    // A new, empty, autoreleased library.
    static VelNodeLoaderLibrary* library();
    // library() with registerDefaultNodeLoaders(): what every layout read of the game uses.
    static VelNodeLoaderLibrary* newDefaultNodeLoaderLibrary();
    void registerDefaultNodeLoaders() override;

    // Every class name a shipped layout may use: the game's registrations and the engine's defaults.
    static std::vector<std::string> knownClassNames();

private:
    VelNodeLoaderLibrary() = default;
};
