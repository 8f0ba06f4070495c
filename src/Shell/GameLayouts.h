#pragma once
// Reads the game's layouts with the game's loader library, in which every layout class of the game is
// registered: the one way a layer, dialog or page of the game is built from its file. Each read has a
// fresh reader (autoreleased with the layout's animation manager: both go after the frame unless
// kept); a library may serve several reads. Main thread only.
#include <functional>
#include <string>

namespace engine {
class LayoutAnimationManager;
class Node;
class NodeLoaderLibrary;
}  // namespace engine

class GameLayouts {
public:
    // Makes a fresh game loader library, autoreleased. The start registers the game's own when the
    // library loads (it names every layout class, so it lives above every room); a test may set
    // another, and null goes back to the game's own.
    using LibraryFactory = std::function<engine::NodeLoaderLibrary*()>;
    static void registerGameLibrary(LibraryFactory factory);
    static void setLibraryFactory(LibraryFactory factory);
    static engine::NodeLoaderLibrary* newLibrary();

    // The layout's root, or null (the reader has said why). `library` null: a fresh game library.
    // `animationManager`, when given, receives the layout's manager for its owner to keep.
    static engine::Node* read(const std::string& file, engine::NodeLoaderLibrary* library = nullptr,
                              engine::LayoutAnimationManager** animationManager = nullptr);
};
