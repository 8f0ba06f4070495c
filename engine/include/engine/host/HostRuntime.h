#pragma once
// The engine inside a host application that owns the GL surface, the way a phone's GL surface view
// works: the host's GL thread reports the surface (made, resized), asks for each frame, and hands over
// the touches and keys its UI thread queued onto it; the activity reports going to the background and
// coming back. This is the whole per-frame road of the director, with the GLES 2 renderer drawing into
// the context the host made current.
//
// The game gives the launch (its application object and the files the host writes) when its library
// loads; the engine knows no game.
//
// Threading: every call on the host's GL thread. A call that comes before the surface is ready, or
// that makes no sense (a second launch's paths), does nothing and says so in the log once.
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Application;
class Gles2Renderer;

class HostRuntime {
public:
    struct Launch {
        // The application object, made but not yet run.
        std::function<Application*()> makeApplication;
        // Files the host writes into its writable folder, relative names ("xml/Ranks.plist"): only these
        // are looked up there, never an asset.
        std::vector<std::string> hostFiles;
    };
    struct TouchPoint {
        int id;
        float x, y;  // surface pixels, x from the left, y from the top
    };

    static HostRuntime& getInstance();
    static void setLaunch(Launch launch);

    // Before the surface is ready: the unpacked assets, the writable folder (the store and the host's
    // files) and the device's language code ("en", "ja_JP"). False, logged, for a folder that is
    // missing, not a folder, unreadable (assets) or unwritable (data); nothing is changed then.
    bool setPaths(const std::string& assetDir, const std::string& writableDir, const std::string& language);
    // The surface is ready on the current context. The first time (or after a launch that failed) the
    // game launches; afterwards it means the context was lost and a new one is current, and every GL
    // object is made again. False when the game could not launch or the context cannot draw.
    bool surfaceCreated(int width, int height);
    // What the last surfaceCreated answered, until the next one: whether the game runs on this surface.
    // A host asks it to tell the player of a launch that failed (the next surface tries again).
    bool surfaceReady() const { return m_surfaceReady; }
    void surfaceChanged(int width, int height);
    // One frame with the real time since the last, clamped as the desktop clamps it. False once the
    // game has ended (the player confirmed quitting): the host finishes its activity.
    bool renderFrame();
    void pause();
    void resume();

    void touchesBegin(const TouchPoint& touch);
    void touchesEnd(const TouchPoint& touch);
    void touchesMove(const std::vector<TouchPoint>& touches);
    void touchesCancel(const std::vector<TouchPoint>& touches);
    // The platform's Back and Menu go to the game (true); any other key is the host's (false).
    bool keyDown(int keyCode);
    static constexpr int kKeyBack = 4;
    static constexpr int kKeyMenu = 82;

    bool hasLaunched() const { return m_application != nullptr; }
    Gles2Renderer* getRenderer() const { return m_renderer.get(); }
    // Deletes the application and the renderer (on the thread of a still current context): tests, and
    // a second launch in one process.
    void shutDown();
    // Logs `message` under `what` the first time only.
    void warnOnce(const std::string& what, const char* message);

private:
    HostRuntime();
    ~HostRuntime();
    bool ready(const char* what);
    bool launch();
    bool makeSurface(int width, int height);

    std::unique_ptr<Gles2Renderer> m_renderer;
    Application* m_application = nullptr;
    std::chrono::steady_clock::time_point m_lastFrame;
    bool m_paused = false;
    bool m_surfaceReady = false;
    std::set<std::string> m_warned;
};

}  // namespace engine
