#pragma once
// The node-loaded hook: called on a node of the layout (the root last) once everything of the layout
// is built and every member and selector is bound, so the node can set its initial texts and looks.
namespace engine {

class Node;
class NodeLoader;

class LayoutNodeLoadedListener {
public:
    virtual ~LayoutNodeLoadedListener() = default;
    // `node` is the listener itself; `loader` is the loader that made it.
    virtual void onNodeLoaded(Node* node, NodeLoader* loader) = 0;
};

}  // namespace engine
