#pragma once
// Maps the class names a layout uses to the loaders that make those classes. The first registration
// of a name is the one that holds: registering a name again changes nothing (and says so by its
// result). This is what lets a game register its own loaders for the engine's classes and then add
// the engine's defaults for everything else; to replace a loader on purpose, unregister it first.
//
// "File" is no class of the library: the reader handles sub-layouts itself.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/layout/NodeLoader.h"

namespace engine {

class NodeLoaderLibrary : public Ref {
public:
    // A new, empty library, autoreleased.
    static NodeLoaderLibrary* library();
    // library() with the engine's defaults registered.
    static NodeLoaderLibrary* newDefaultNodeLoaderLibrary();

    // Retains `loader`. False (and nothing changed) when the name is taken, the name is empty or
    // "File", or the loader is null.
    bool registerNodeLoader(const std::string& className, NodeLoader* loader);
    void unregisterNodeLoader(const std::string& className);
    // Null when the name has no loader.
    NodeLoader* getNodeLoader(const std::string& className) const;
    // The engine's loaders under the format's class names, after whatever is registered already:
    // "Node", "Layer", "Sprite", "LabelTTF", "LabelBMFont", "Scale9Sprite", "ControlButton",
    // "ProgressTimer".
    virtual void registerDefaultNodeLoaders();
    void purge();
    // Registered names, in the order they were registered.
    const std::vector<std::string>& getClassNames() const { return m_order; }

    // The format's class names of the engine's own loaders.
    static const std::vector<std::string>& defaultClassNames();

protected:
    NodeLoaderLibrary() = default;

private:
    std::unordered_map<std::string, RefPtr<NodeLoader>> m_loaders;
    std::vector<std::string> m_order;
};

}  // namespace engine
