/*
 * Connects a host activity's callbacks to the game: folders, surface, frames, pause and resume,
 * touches and keys. The host gives the folders first, then reports a surface; that builds or
 * revives the renderer, hands it to the Director and launches the application. After that each
 * frame callback steps the Director by the measured time, and input goes to the Director's
 * dispatchers. Calls that need a running game pass through ready(), which drops them with one
 * warning until both application and renderer exist. The instance owns both, and a lost surface
 * does not end the game.
 */
#include "engine/host/HostRuntime.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/KeypadDispatcher.h"
#include "engine/app/TouchDispatcher.h"
#include "engine/backend/Gles2Renderer.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/store/UserDefault.h"

namespace engine {
namespace {

const char* const kTag = "HostRuntime";
// A long stall (the GL thread descheduled, a debugger) must not throw the round's clock forward.
constexpr double kLongestFrame = 0.25;

// Built on first use, so a game may register its launch from a static initializer in another file,
// whatever order those run in.
HostRuntime::Launch& launchSetting() {
    static HostRuntime::Launch launch;
    return launch;
}

// An empty path fails before stat is asked. For a folder, X_OK is the right to reach files inside
// it, so reading needs R_OK and X_OK together.
bool isFolder(const std::string& path, int access) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::access(path.c_str(), access) == 0;
}

// Begin, move and end all convert here, so one finger's points stay in one coordinate space. A
// cancel carries only the id and needs no conversion.
Point designPoint(float x, float y) {
    return Director::getInstance()->convertToGL(Point(x, y));
}

}  // namespace

HostRuntime::HostRuntime() = default;
HostRuntime::~HostRuntime() = default;

HostRuntime& HostRuntime::getInstance() {
    // Lives as long as the process: the host never unloads the library.
    static HostRuntime* instance = new HostRuntime();
    return *instance;
}

void HostRuntime::setLaunch(Launch launch) {
    launchSetting() = std::move(launch);
}

// insert reports true only for a name not seen before, so a call repeated every frame logs once.
// The key is the name alone: a second message under the same name stays silent until shutDown
// clears the set.
void HostRuntime::warnOnce(const std::string& what, const char* message) {
    if (m_warned.insert(what).second) ENGINE_LOGW(kTag, "%s: %s", what.c_str(), message);
}

bool HostRuntime::ready(const char* what) {
    if (m_application && m_renderer) return true;
    warnOnce(what, "called before the surface is ready (nativeInit); ignored");
    return false;
}

// Both folders are checked before anything is set, so a refusal leaves the earlier settings whole.
// After a failed launch m_application is null again, and new folders are accepted.
bool HostRuntime::setPaths(const std::string& assetDir, const std::string& writableDir,
                           const std::string& language) {
    if (m_application) {
        warnOnce("nativeSetPaths", "the game has launched with its folders; they stay as they are");
        return false;
    }
    if (!isFolder(assetDir, R_OK | X_OK)) {
        ENGINE_LOGE(kTag, "the assets folder \"%s\" is missing or unreadable", assetDir.c_str());
        return false;
    }
    if (!isFolder(writableDir, R_OK | W_OK | X_OK)) {
        ENGINE_LOGE(kTag, "the writable folder \"%s\" is missing or cannot be written", writableDir.c_str());
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths({assetDir});
    files->setWritablePath(writableDir);
    // The host files come from the registered launch, so setLaunch has to run before this for them
    // to be seen.
    files->setHostFiles(writableDir, launchSetting().hostFiles);
    UserDefault::setDataDirectory(writableDir);
    Application::setCurrentLanguage(Application::languageFromLocale(language.c_str()));
    ENGINE_LOGI(kTag, "assets in \"%s\", data in \"%s\", language \"%s\"", assetDir.c_str(),
                writableDir.c_str(), language.c_str());
    return true;
}

bool HostRuntime::launch() {
    if (!launchSetting().makeApplication) {
        ENGINE_LOGE(kTag, "no game registered a launch; nothing to run");
        return false;
    }
    if (FileUtils::getInstance()->getSearchPaths().empty())
        warnOnce("nativeInit",
                 "no folders were given (nativeSetPaths); assets are looked up as they are named");
    // The new application belongs to this class, which deletes it on a failed launch, after the
    // game has ended, or in shutDown.
    m_application = launchSetting().makeApplication();
    // A factory that returns null takes the same failure path as a run() that returns false;
    // deleting null does nothing.
    if (m_application && m_application->run()) return true;
    // Tried again on the next surface: the assets may be unpacked by then.
    ENGINE_LOGE(kTag, "the game could not launch; it is tried again with the next surface");
    delete m_application;
    m_application = nullptr;
    Director::getInstance()->reset();
    return false;
}

bool HostRuntime::surfaceCreated(int width, int height) {
    m_surfaceReady = makeSurface(width, height);
    return m_surfaceReady;
}

// Handles three cases: no renderer yet, a renderer whose GL objects died with the old context, and
// a repeated report on a living context. A running game survives all three; only an ended one is
// replaced.
bool HostRuntime::makeSurface(int width, int height) {
    if (width <= 0 || height <= 0) {
        ENGINE_LOGE(kTag, "a surface of %d x %d pixels cannot be drawn on", width, height);
        return false;
    }
    Director* director = Director::getInstance();
    if (m_application && director->hasEnded()) {
        // The player quit, the activity finished, and the process lived on: the next activity's surface
        // starts a new game, not the ended one.
        delete m_application;
        m_application = nullptr;
        m_paused = false;
        director->reset();
    }
    if (!m_renderer) {
        m_renderer = Gles2Renderer::create(width, height);
        if (!m_renderer) return false;
    } else if (!m_renderer->objectsAlive()) {
        // The old context took every texture, buffer and program with it.
        if (!m_renderer->contextLost()) return false;
    } else {
        warnOnce("nativeInit",
                 "the surface was reported again on the same context; only the picture is redrawn");
    }
    // Size and renderer are set before launch(), so the game's run() already finds a Director it
    // can draw with.
    m_renderer->setOutputSize(width, height);
    director->setFrameSize(Size(float(width), float(height)));
    // The host swaps after every frame callback: a frame left undrawn would show an undefined buffer.
    director->setSkipCleanFrames(false);
    director->setRenderer(m_renderer.get());
    director->invalidateFrame();
    // Restarts the frame clock, so the first frame is not charged for the time spent without a
    // surface.
    m_lastFrame = std::chrono::steady_clock::now();
    if (!m_application) return launch();
    return true;
}

// The application is deleted first, so the renderer still exists while the game is torn down.
// Clearing the warnings lets a later start report its problems again.
void HostRuntime::shutDown() {
    delete m_application;
    m_application = nullptr;
    Director* director = Director::getInstance();
    // Cleared only if the Director still points at our renderer, which the next line destroys;
    // another one set meanwhile is left in place.
    if (director->getRenderer() == m_renderer.get()) director->setRenderer(nullptr);
    m_renderer.reset();
    m_paused = false;
    m_surfaceReady = false;
    m_warned.clear();
}

void HostRuntime::surfaceChanged(int width, int height) {
    if (!ready("nativeOnSurfaceChanged")) return;
    if (width <= 0 || height <= 0) {
        warnOnce("nativeOnSurfaceChanged", "an empty surface size; the last one is kept");
        return;
    }
    m_renderer->setOutputSize(width, height);
    Director::getInstance()->setFrameSize(Size(float(width), float(height)));
}

// False tells the host that the game is over. Before the game is ready the answer is true, so that
// the host keeps calling.
bool HostRuntime::renderFrame() {
    if (!ready("nativeRender")) return true;
    Director* director = Director::getInstance();
    if (director->hasEnded()) return false;
    auto now = std::chrono::steady_clock::now();
    double elapsed = std::chrono::duration<double>(now - m_lastFrame).count();
    m_lastFrame = now;
    // A normal step of 0.016 s passes unchanged, while a stall of 3 s reaches the game as 0.25 s.
    director->stepFrame(float(std::clamp(elapsed, 0.0, kLongestFrame)));
    // Asked again because the step itself may have ended the game.
    return !director->hasEnded();
}

// m_paused pairs the two calls: a second pause, or a resume without a pause, does not reach the
// application.
void HostRuntime::pause() {
    if (!ready("nativeOnPause") || m_paused) return;
    m_paused = true;
    m_application->enterBackground();
}

void HostRuntime::resume() {
    if (!ready("nativeOnResume") || !m_paused) return;
    m_paused = false;
    // The time in the background is no frame's time.
    m_lastFrame = std::chrono::steady_clock::now();
    m_application->enterForeground();
}

void HostRuntime::touchesBegin(const TouchPoint& touch) {
    if (!ready("nativeTouchesBegin")) return;
    Director::getInstance()->getTouchDispatcher()->touchBegan(touch.id, designPoint(touch.x, touch.y));
}

void HostRuntime::touchesEnd(const TouchPoint& touch) {
    if (!ready("nativeTouchesEnd")) return;
    Director::getInstance()->getTouchDispatcher()->touchEnded(touch.id, designPoint(touch.x, touch.y));
}

void HostRuntime::touchesMove(const std::vector<TouchPoint>& touches) {
    if (!ready("nativeTouchesMove")) return;
    for (const TouchPoint& t : touches)
        Director::getInstance()->getTouchDispatcher()->touchMoved(t.id, designPoint(t.x, t.y));
}

void HostRuntime::touchesCancel(const std::vector<TouchPoint>& touches) {
    if (!ready("nativeTouchesCancel")) return;
    for (const TouchPoint& t : touches) Director::getInstance()->getTouchDispatcher()->touchCancelled(t.id);
}

// True means the key is consumed. Keys other than back and menu are refused at once, even before
// the game is ready, and stay with the host.
bool HostRuntime::keyDown(int keyCode) {
    if (keyCode != kKeyBack && keyCode != kKeyMenu) return false;
    // The key is the game's whether or not it can take it yet: the host must not close the activity
    // under a game that is still starting.
    if (!ready("nativeKeyDown")) return true;
    Director::getInstance()->getKeypadDispatcher()->dispatchKey(
        keyCode == kKeyBack ? KeypadDispatcher::Key::Back : KeypadDispatcher::Key::Menu);
    return true;
}

}  // namespace engine
