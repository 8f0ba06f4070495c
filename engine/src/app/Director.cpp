#include "engine/app/Director.h"

#include <algorithm>
#include <unordered_set>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/action/ActionManager.h"
#include "engine/app/KeypadDispatcher.h"
#include "engine/app/Scheduler.h"
#include "engine/app/TouchDispatcher.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes that outlive main() still unschedule through it.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_touchDispatcher(std::make_unique<TouchDispatcher>()),
      m_keypadDispatcher(std::make_unique<KeypadDispatcher>()),
      m_recorded(std::make_unique<DrawList>()),
      m_presented(std::make_unique<DrawList>()) {
    m_scheduler->scheduleUpdate(reinterpret_cast<Ref*>(m_actionManager.get()), Scheduler::kPrioritySystem,
                                false, [this](float dt) { m_actionManager->update(dt); });
}

Director::~Director() = default;

// --- resolution -----------------------------------------------------------------------------------------

void Director::setFrameSize(const Size& pixels) {
    m_frameSize = pixels;
    updateFit();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    m_designSize = Size(width, height);
    updateFit();
}

void Director::updateFit() {
    if (m_designSize.width <= 0 || m_designSize.height <= 0) return;
    m_scale = std::min(m_frameSize.width / m_designSize.width, m_frameSize.height / m_designSize.height);
    m_offset = Point((m_frameSize.width - m_designSize.width * m_scale) / 2,
                     (m_frameSize.height - m_designSize.height * m_scale) / 2);
    if (m_renderer) m_renderer->setViewport(m_scale, m_offset.x, m_offset.y);
    invalidateFrame();
}

Point Director::convertToGL(const Point& pixel) const {
    if (m_scale <= 0) return Point();
    float fromBottom = m_frameSize.height - pixel.y;
    return Point((pixel.x - m_offset.x) / m_scale, (fromBottom - m_offset.y) / m_scale);
}

bool Director::isInsideDesignArea(const Point& pixel) const {
    Point p = convertToGL(pixel);
    return p.x >= 0 && p.y >= 0 && p.x <= m_designSize.width && p.y <= m_designSize.height;
}

void Director::setRenderer(Renderer* renderer) {
    m_renderer = renderer;
    invalidateFrame();
    if (m_renderer) {
        Size out = m_renderer->getOutputSizeInPixels();
        if (out.width > 0 && out.height > 0) m_frameSize = out;
        updateFit();
    }
}

// --- frames ---------------------------------------------------------------------------------------------

void Director::pause() {
    m_paused = true;
}
void Director::resume() {
    m_paused = false;
}

void Director::stepFrame(float dt) {
    if (!m_animating || m_ended) return;
    if (!m_paused) m_scheduler->update(dt);
    runPostedTasks();
    const bool replaced = m_nextScene != nullptr;
    if (replaced) setNextScene();
    if (m_renderer) {
        recordScene();
        if (!m_skipCleanFrames || !m_presentedValid || *m_recorded != *m_presented) presentRecorded();
    }
    ++m_totalFrames;
    AutoreleasePool::getInstance().clear();
    if (replaced) returnFreedMemory();
}

void Director::returnFreedMemory() {
#if defined(__GLIBC__)
    // The old scene's nodes, layouts and small pictures are freed by now, but glibc keeps freed pages
    // below the top of its heap for reuse (large blocks have mappings of their own, see Application):
    // 0.4 to 0.6 MB of them at each scene change measured here. A scene change is rare and already a
    // long frame; the walk over the heap costs well under a millisecond.
    malloc_trim(0);
#endif
}

void Director::setClearColor(Color4B color) {
    m_clearColor = color;
    invalidateFrame();
}

void Director::drawScene() {
    if (!m_renderer) return;
    recordScene();
    presentRecorded();
}

namespace {

// Hands every texture a scene may draw, hidden or faded out, to the renderer to prepare.
class TexturePreparer : public Renderer {
public:
    explicit TexturePreparer(Renderer& target) : m_target(target) {}
    bool visitsHiddenNodes() const override { return true; }
    void drawTexture(Texture2D& texture, const Rect&, const Quad&, Color4B) override { prepare(texture); }
    // Nodes hand over here what they may draw later (an empty bar's picture).
    void prepare(Texture2D& texture) override {
        if (m_seen.insert(texture.getSerial()).second) m_target.prepare(texture);
    }
    void setViewport(float, float, float) override {}
    Size getOutputSizeInPixels() const override { return Size(); }
    void clear(Color4B) override {}
    void drawSolid(const Quad&, Color4B) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void present() override {}
    bool saveScreenshot(const std::string&) override { return false; }
    Color4B readPixel(int, int) override { return Color4B(); }

private:
    Renderer& m_target;
    std::unordered_set<std::uint64_t> m_seen;
};

}  // namespace

void Director::prepareScene(Scene* scene) {
    if (!m_renderer || !scene) return;
    TexturePreparer preparer(*m_renderer);
    scene->visit(preparer, AffineTransform::identity());
}

void Director::prepareTexture(Texture2D* texture) {
    if (m_renderer && texture) m_renderer->prepare(*texture);
}

void Director::recordScene() {
    m_recorded->clear(m_clearColor);
    if (m_runningScene) m_runningScene->visit(*m_recorded, AffineTransform::identity());
}

void Director::presentRecorded() {
    ++m_drawnFrames;
    m_renderer->clear(m_clearColor);
    m_recorded->replay(*m_renderer);
    m_renderer->present();
    std::swap(m_recorded, m_presented);
    m_presentedValid = true;
}

void Director::runOnMainThread(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(m_tasksMutex);
    m_tasks.push_back(std::move(task));
}

void Director::runPostedTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        tasks.swap(m_tasks);
    }
    for (auto& task : tasks) task();
}

// --- scenes ---------------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (m_runningScene) {
        replaceScene(scene);
        return;
    }
    m_runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!m_runningScene) {
        runWithScene(scene);
        return;
    }
    m_nextScene = scene;
}

void Director::setNextScene() {
    // The old scene leaves the stage first, then the new one enters; the old one is destroyed only
    // after the new one runs, so that the new scene's construction could still read the old one.
    RefPtr<Scene> old = m_runningScene;
    m_runningScene = m_nextScene;
    m_nextScene = nullptr;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    m_runningScene->onEnter();
    m_runningScene->onEnterTransitionDidFinish();
    old = nullptr;
}

void Director::end() {
    if (m_ended) return;
    m_ended = true;
    m_nextScene = nullptr;
    if (m_runningScene) {
        m_runningScene->onExit();
        m_runningScene->cleanup();
    }
}

void Director::reset() {
    if (m_runningScene && m_runningScene->isRunning()) {
        m_runningScene->onExit();
        m_runningScene->cleanup();
    }
    m_runningScene = nullptr;
    m_nextScene = nullptr;
    m_actionManager->removeAllActions();
    runPostedTasks();
    m_touchDispatcher->removeAllDelegates();
    m_keypadDispatcher = std::make_unique<KeypadDispatcher>();
    AutoreleasePool::getInstance().clear();
    m_ended = false;
    m_paused = false;
    m_animating = true;
    m_totalFrames = 0;
}

}  // namespace engine
