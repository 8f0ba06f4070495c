/*
 * Builds scenes through registered factories, records them in a slot table and hands the chosen
 * one to the director. showScene builds first and touches the current index and the director only
 * on success. switchThroughLoading stores the content before showing the loading scene, because
 * that scene reads it when it updates.
 */
#include "Shell/SceneManager.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"

SceneManager* SceneManager::getInstance() {
    // Made on first use, so that factories can be registered during static initialisation,
    // whatever order the files run in.
    static SceneManager* manager = new SceneManager();
    return manager;
}

void SceneManager::setSceneFactory(int id, SceneFactory factory) {
    if (id >= 0 && id < SCENE_COUNT) m_factories[id] = std::move(factory);
}

engine::Scene* SceneManager::createScene(int id) {
    if (id < 0 || id >= SCENE_COUNT) return nullptr;
    engine::Scene* scene = m_factories[id] ? m_factories[id]() : nullptr;
    if (!scene) ENGINE_LOGE("SceneManager", "scene %d could not be built", id);
    // Written even when the build failed: getScene(id) then gives null, not the scene built
    // before.
    m_scenes[id] = scene;
    return scene;
}

void SceneManager::setCurrentScene(int id, engine::Scene* scene) {
    if (id < 0 || id >= SCENE_COUNT) return;
    m_scenes[id] = scene;
    m_current = id;
}

engine::Scene* SceneManager::getCurrentScene() const {
    // The index is -1 until a scene is made current and again after reset, so it must be checked
    // before it is used.
    return m_current < 0 ? nullptr : m_scenes[m_current];
}

engine::Scene* SceneManager::getScene(SceneId id) const {
    return id < 0 || id >= SCENE_COUNT ? nullptr : m_scenes[id];
}

bool SceneManager::showScene(int id) {
    engine::Scene* scene = createScene(id);
    if (!scene) {
        ENGINE_LOGE("SceneManager", "the scene change to scene %d is given up; the running scene stays", id);
        return false;
    }
    setCurrentScene(id, scene);
    engine::Director::getInstance()->replaceScene(scene);
    return true;
}

bool SceneManager::switchThroughLoading(LoadingContent content) {
    m_loadingContent = content;
    return showScene(SCENE_LOADING);
}

void SceneManager::reset() {
    for (engine::Scene*& scene : m_scenes) scene = nullptr;
    m_current = -1;
}
