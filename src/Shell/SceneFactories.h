#pragma once
// Builders of the scenes whose classes live outside the shell. Each gives null when its scene cannot
// be built; the registry then reports it.
namespace engine {
class Scene;
}

engine::Scene* createFrontendScene();
