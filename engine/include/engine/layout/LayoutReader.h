#pragma once
// Reads a layout file (docs/layout-format.md) into a node tree.
//
// One read, in this order:
//   1. the root node is made by the loader of its class (so its create() and init() run first) and
//      given its properties; then its children, depth first, each made, given its properties and
//      added to its parent, and a File node's sub-layout read completely (its own members, selectors
//      and node-loaded hook bound to its own root) and put in the File node's place;
//   2. the timelines are read into a fresh animation manager, which is attached to the root as its
//      user object;
//   3. every `member` of the layout is handed to the root's member hook, in document order;
//   4. every button's `selector` is stored on the button and resolved through the root's selector
//      hook, in document order; a handler is attached for TouchUpInside;
//   5. the node-loaded hook of every other node of the layout that has one, children before parents,
//      and then the root's, last;
//   6. the autoplay timeline, if any, puts its time-0 keys in place and starts on the root's first
//      frame on the stage.
// The hooks are the root's; when the root has no hook of a kind and an `owner` is given that has it,
// the owner's is used, with the owner as target.
//
// Bad data never crashes a read: a missing or malformed file, a DOCTYPE, or a root of an unknown class
// gives null (logged); a child of an unknown class is logged and skipped with everything inside it; a
// member or selector nobody takes, or an unknown or malformed property, is logged and skipped.
//
// Main thread only. The reader retains its library; both are normally autoreleased.
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class LayoutAnimationManager;
class Node;
class NodeLoader;
class NodeLoaderLibrary;

class LayoutReader : public Ref {
public:
    // A reader on `library` (retained); null gives a library with the engine's defaults.
    static LayoutReader* create(NodeLoaderLibrary* library);
    ~LayoutReader() override;

    // `file` is found through FileUtils. The root, autoreleased, or null.
    Node* readNodeGraphFromFile(const std::string& file, Ref* owner = nullptr);
    // The same from text already in memory; `name` is what the log calls it.
    Node* readNodeGraphFromString(const std::string& xml, Ref* owner = nullptr,
                                  const std::string& name = "<memory>");

    // The manager of the last successful read (null before one).
    LayoutAnimationManager* getAnimationManager() const { return m_animationManager.get(); }
    NodeLoaderLibrary* getNodeLoaderLibrary() const { return m_library.get(); }
    // The owner of the read in progress (null outside a read or when none was given).
    Ref* getOwner() const { return m_owner; }

    // For loaders, during a read: the file and the class being read, and a warning about one of its
    // properties, logged once per class and property name within the read.
    const std::string& getCurrentFileName() const { return m_fileName; }
    const std::string& getCurrentClassName() const { return m_className; }
    void reportProperty(const std::string& property, const std::string& problem);

private:
    struct Build;
    friend struct Build;

    LayoutReader() = default;
    Node* read(const std::string& xml, Ref* owner, const std::string& name,
               std::vector<std::string> fileStack, NodeLoader** rootLoader);

    RefPtr<NodeLoaderLibrary> m_library;
    RefPtr<LayoutAnimationManager> m_animationManager;
    Ref* m_owner = nullptr;
    std::string m_fileName;
    std::string m_className;
    std::set<std::string> m_reported;
    Build* m_build = nullptr;
};

}  // namespace engine
