#pragma once
// The scene registry: one slot per scene kind and the index of the current one, and the one road from
// scene to scene. Slots are plain references: the director owns the scenes, and a slot of a replaced
// scene is stale until refilled. The scene classes live above the shell's base: the start registers a
// factory for each kind when the library loads (Start/SceneFactories.cpp).
#include <functional>

#include "Shell/GameTypes.h"

namespace engine {
class Scene;
}

class SceneManager {
public:
    static SceneManager* getInstance();

    using SceneFactory = std::function<engine::Scene*()>;
    // What builds scenes of kind `id` (0 ≤ id < SCENE_COUNT); null forgets it.
    void setSceneFactory(int id, SceneFactory factory);

    // Builds a new scene of kind `id` and stores it in its slot (without showing it). Null for an id
    // outside the table or a scene whose initialisation fails.
    engine::Scene* createScene(int id);
    // For 0 ≤ id ≤ 3 stores `scene` and makes `id` current; other ids change nothing.
    void setCurrentScene(int id, engine::Scene* scene);
    // The scene of the current slot; null while none was made current.
    engine::Scene* getCurrentScene() const;
    int getCurrentSceneId() const { return m_current; }
    engine::Scene* getScene(SceneId id) const;

    // The one road from scene to scene. Builds the scene of kind `id`, makes it current and has the
    // director show it (at once when nothing runs yet, else at the end of this frame). False when it
    // cannot be built: logged, and the running scene stays.
    bool showScene(int id);
    // Every change of scene goes through the loading scene: it is told what to load (a change to the
    // menu sets the menu's entry first) and shown; on its first frame it shows the target.
    bool switchThroughLoading(LoadingContent content);
    // What the next loading scene loads (the loading scene's own setter and getter keep it here).
    void setLoadingContent(LoadingContent content) { m_loadingContent = content; }
    LoadingContent getLoadingContent() const { return m_loadingContent; }

    // Empties every slot (tests, relaunch).
    void reset();

private:
    SceneManager() = default;

    engine::Scene* m_scenes[SCENE_COUNT] = {};
    int m_current = -1;
    SceneFactory m_factories[SCENE_COUNT];
    LoadingContent m_loadingContent = LOADING_MENU;
};
