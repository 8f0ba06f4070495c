#pragma once
// Builders of the scenes whose classes live outside the shell. Each gives null while its scene
// class is not part of the program yet; the registry then reports the scene as not built.
namespace engine {
class Scene;
}

engine::Scene* createFrontendScene();
