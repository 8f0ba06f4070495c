#pragma once
// Owns the frame: the running scene, the scheduler, the action manager, the touch and key
// dispatchers, the design resolution and its fit onto the output.
//
// One frame, in this order (stepFrame): input already queued by the backend is dispatched; the
// scheduler runs (actions, then per-frame updates, then timed functions) unless paused; tasks posted
// for the main thread run (HTTP replies); a pending scene replacement takes effect; the scene is drawn
// if there is a renderer; the autorelease pool is drained; after a scene replacement, the memory the
// old scene freed is handed back to the system.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionManager;
class DrawList;
class KeypadDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;
class Texture2D;

enum class ResolutionPolicy {
    // Uniform scale so that the whole design area fits; bars on the two sides that are left over.
    ShowAll,
};

class Director {
public:
    static Director* getInstance();

    // --- resolution ---------------------------------------------------------------------------------
    // The size of the output in pixels (the window's drawable size, or the off-screen surface).
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size: what the game lays out in.
    Size getWinSize() const { return m_designSize; }
    Size getVisibleSize() const { return m_designSize; }
    Point getVisibleOrigin() const { return Point(); }
    // Pixels per design point, and where the design origin sits in the output (pixels from the
    // bottom-left).
    float getContentScale() const { return m_scale; }
    Point getViewportOffset() const { return m_offset; }
    // A location in output pixels (x from the left, y from the top) to design points (y up).
    Point convertToGL(const Point& pixel) const;
    // Whether a pixel location falls inside the design area (not on a bar).
    bool isInsideDesignArea(const Point& pixel) const;

    // --- frames -------------------------------------------------------------------------------------
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }
    // Runs one frame of `dt` seconds.
    void stepFrame(float dt);
    // Frame loop switch: while stopped, stepFrame does nothing at all (the app is in the background).
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // Pausing stops the scheduler and actions, not input or drawing.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    unsigned long getTotalFrames() const { return m_totalFrames; }

    // --- scenes -------------------------------------------------------------------------------------
    // The first scene. Takes effect at once.
    void runWithScene(Scene* scene);
    // Takes effect at the end of the current frame's updates (before the next draw). The scene it
    // replaces leaves the stage then and is released after the new one has entered.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene.get(); }
    // The scene waiting to replace the running one, or null.
    Scene* getNextScene() const { return m_nextScene.get(); }
    // Ends the program: the running scene leaves the stage; the backend's loop sees hasEnded().
    void end();
    bool hasEnded() const { return m_ended; }
    // For tests and a second launch in one process: drops the scenes, stops every action and schedule,
    // forgets handlers, and starts over with fresh dispatchers.
    void reset();

    // --- parts --------------------------------------------------------------------------------------
    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return m_keypadDispatcher.get(); }
    // Not owned. Null: frames are stepped without drawing.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return m_renderer; }
    void setClearColor(Color4B color);
    // When set, a frame whose picture is the one last presented is neither drawn nor presented (the
    // window's idle frames): each frame the scene is recorded into a draw list, and only a list that
    // differs from the presented one is drawn. Off by default, so that every stepped frame is drawn.
    void setSkipCleanFrames(bool skip) { m_skipCleanFrames = skip; }
    // The output lost its picture (an exposed window, a new GL context): the next frame is drawn
    // whether or not the scene changed.
    void invalidateFrame() { m_presentedValid = false; }
    // Frames actually drawn since the start; for measurements and tests.
    unsigned long getDrawnFrames() const { return m_drawnFrames; }
    // Draws the running scene now, whatever was presented before.
    void drawScene();
    // Has the renderer make its copies of every texture `scene` would draw now, and of `texture`:
    // the loading scene calls them so that the next scene's first frame uploads nothing.
    void prepareScene(Scene* scene);
    void prepareTexture(Texture2D* texture);

    // Any thread: `task` runs on the main thread in the next frame's task phase.
    void runOnMainThread(std::function<void()> task);

private:
    Director();
    ~Director();
    void setNextScene();
    void returnFreedMemory();
    void updateFit();
    void runPostedTasks();
    void recordScene();
    void presentRecorded();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
    std::unique_ptr<KeypadDispatcher> m_keypadDispatcher;
    Renderer* m_renderer = nullptr;
    // The frame being recorded, and the one the output shows (valid only while m_presentedValid).
    std::unique_ptr<DrawList> m_recorded;
    std::unique_ptr<DrawList> m_presented;
    bool m_presentedValid = false;

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;

    Size m_frameSize{640, 960};
    Size m_designSize{640, 960};
    float m_scale = 1;
    Point m_offset;
    double m_animationInterval = 1.0 / 60;
    Color4B m_clearColor{0, 0, 0, 255};
    bool m_animating = true;
    bool m_paused = false;
    bool m_ended = false;
    bool m_skipCleanFrames = false;
    unsigned long m_totalFrames = 0;
    unsigned long m_drawnFrames = 0;

    std::mutex m_tasksMutex;
    std::vector<std::function<void()>> m_tasks;
};

}  // namespace engine
