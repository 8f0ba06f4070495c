/*
 * Opens the SDL window, picks the backend that draws into it and drives the engine's frames.
 * open() settles the backend, creates the window and its renderer and hands that renderer to the
 * Director, which run() then steps frame by frame. SDL events reach handleEvent() both while run()
 * waits and when pumpEvents() drains the queue, and there become touches, keys, size changes or
 * background switches. A close request only sets m_closed, which ends the loop; close() takes
 * things down in the reverse order of open().
 */
#include "engine/backend/DesktopWindow.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/KeypadDispatcher.h"
#include "engine/app/TouchDispatcher.h"
#include "engine/backend/Gles2Renderer.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Mouse and finger ids never collide: fingers get their SDL id offset past the mouse's.
constexpr int kMouseTouchId = 0;
constexpr int kFingerTouchBase = 1;

// Whether a GPU render node can be opened: without one, Mesa's GL is its software rasteriser.
bool hasGpuRenderNode() {
    // Linux numbers render nodes from 128, and the first eight are tried. Opening read-write makes
    // a node this user has no permission for count as absent.
    for (int minor = 128; minor < 136; ++minor) {
        std::string node = "/dev/dri/renderD" + std::to_string(minor);
        int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

}  // namespace

const char* backendName(DrawingBackend backend) {
    switch (backend) {
        case DrawingBackend::Auto: return "auto";
        case DrawingBackend::Sdl: return "sdl";
        case DrawingBackend::Software: return "software";
        case DrawingBackend::Gles2: return "gles2";
    }
    return "?";
}

// The checks run from the most explicit to the least: the caller's choice, the environment, then
// the hardware. Gles2 comes back only when asked for by name, since the automatic paths end in Sdl
// or Software. Each path fills reason, which open() logs.
DrawingBackend chooseBackend(DrawingBackend requested, std::string& reason) {
    if (requested != DrawingBackend::Auto) {
        reason = "as asked";
        return requested;
    }
    // SDL reads this variable itself when it creates a renderer, so returning Sdl leaves the
    // choice to it. An empty value counts as unset.
    if (const char* driver = SDL_getenv("SDL_RENDER_DRIVER"); driver && *driver) {
        reason = std::string("SDL_RENDER_DRIVER=") + driver + " chooses";
        return DrawingBackend::Sdl;
    }
    // Only the first character is compared: "1" selects software, while "0" or an empty value
    // falls through to the render node check.
    if (const char* software = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
        software && *software && *software != '0') {
        reason = "LIBGL_ALWAYS_SOFTWARE is set: GL would be a software rasteriser";
        return DrawingBackend::Software;
    }
    if (!hasGpuRenderNode()) {
        reason = "no GPU render node: GL would be a software rasteriser";
        return DrawingBackend::Software;
    }
    reason = "a GPU render node is there";
    return DrawingBackend::Sdl;
}

DesktopWindow::DesktopWindow() = default;

DesktopWindow::~DesktopWindow() {
    close();
}

bool DesktopWindow::open(const std::string& title, int width, int height, DrawingBackend backend) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        m_error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; a player would wait for a window
    // that never comes. Only an explicit SDL_VIDEODRIVER (tests) may choose them.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool invisible = driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0 ||
                                SDL_strcmp(driver, "evdev") == 0);
    if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        m_error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not usable)";
        return false;
    }
    std::string reason;
    backend = chooseBackend(backend, reason);
    ENGINE_LOGI("DesktopWindow", "drawing with the %s backend (%s)", backendName(backend), reason.c_str());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // SDL wants the GL flag and attributes settled before the window is created; setting them
    // afterwards would not reach this window.
    if (backend == DrawingBackend::Gles2) {
        flags |= SDL_WINDOW_OPENGL;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        m_error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    // Stored before there is a renderer, because openGles2() reads m_window and close() needs it
    // to destroy the window if a later step fails.
    m_window = window;
    if (backend == DrawingBackend::Gles2) {
        // openGles2() has already set m_error, so it is not overwritten here. close() also removes
        // a context that was created before the failure.
        if (!openGles2(width, height)) {
            close();
            return false;
        }
    } else {
        m_renderer = SdlRenderer::createForWindow(window, backend == DrawingBackend::Software);
    }
    if (!m_renderer) {
        m_error = std::string("cannot draw into the window (") + SDL_GetError() + ")";
        close();
        return false;
    }
    Director* director = Director::getInstance();
    // The Director gets a plain pointer while m_renderer keeps ownership, so close() has to
    // withdraw it before deleting the renderer.
    director->setRenderer(m_renderer.get());
    director->setSkipCleanFrames(true);
    updateFrameSize();
    return true;
}

bool DesktopWindow::openGles2(int width, int height) {
    auto* window = static_cast<SDL_Window*>(m_window);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        m_error = std::string("no OpenGL ES 2 context for the window (") + SDL_GetError() + ")";
        return false;
    }
    // Kept before the renderer is tried, so that close() can delete the context if that fails.
    m_glContext = context;
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);  // the program paces its frames itself
    // The arguments arrive in window units and are overwritten with the drawable's pixels, which
    // the renderer needs on a high-density display.
    SDL_GL_GetDrawableSize(window, &width, &height);
    std::unique_ptr<Gles2Renderer> renderer = Gles2Renderer::create(width, height);
    if (!renderer) {
        m_error = "the window's OpenGL ES 2 context cannot draw (see the log above)";
        return false;
    }
    // The presenter holds the raw window pointer, so the renderer must not outlive the window;
    // close() resets the renderer first.
    renderer->setPresenter([window] { SDL_GL_SwapWindow(window); });
    m_renderer = std::move(renderer);
    return true;
}

// Can be called repeatedly and after a failed open(): each handle is checked first and cleared
// once released, so the destructor may follow an explicit close().
void DesktopWindow::close() {
    if (m_renderer) {
        // Another renderer may have been installed since open(); only this window's own is
        // withdrawn.
        if (Director::getInstance()->getRenderer() == m_renderer.get())
            Director::getInstance()->setRenderer(nullptr);
        m_renderer.reset();  // its GL objects go while their context is still current
    }
    if (m_glContext) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_glContext));
        m_glContext = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
        m_window = nullptr;
    }
}

void DesktopWindow::updateFrameSize() {
    if (!m_renderer) return;
    // A GL context together with a renderer means openGles2() succeeded, which is what makes the
    // cast to Gles2Renderer valid. That renderer is told its new size before it is asked for it
    // below, whereas SdlRenderer queries SDL each time.
    if (m_glContext) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &w, &h);
        static_cast<Gles2Renderer*>(m_renderer.get())->setOutputSize(w, h);
    }
    Director::getInstance()->setFrameSize(m_renderer->getOutputSizeInPixels());
}

Point DesktopWindow::toDesignPoints(float windowX, float windowY) const {
    // Mouse positions are in window coordinates; on a high-density display the drawable is larger.
    int w = 1, h = 1;
    SDL_GetWindowSize(static_cast<SDL_Window*>(m_window), &w, &h);
    Size pixels = m_renderer->getOutputSizeInPixels();
    // In a window 800 units wide with a 1600 pixel drawable, sx is 2 and a mouse x of 100 becomes
    // pixel 200. The lower bound of 1 avoids dividing by zero.
    float sx = pixels.width / static_cast<float>(std::max(w, 1));
    float sy = pixels.height / static_cast<float>(std::max(h, 1));
    return Director::getInstance()->convertToGL(Point(windowX * sx, windowY * sy));
}

void DesktopWindow::setBackground(bool inBackground, Application& application) {
    // Minimizing can bring both a focus loss and a minimize event; the stored state lets the
    // application hear of each change once.
    if (inBackground == m_inBackground) return;
    m_inBackground = inBackground;
    if (inBackground) {
        application.enterBackground();
    } else {
        application.enterForeground();
    }
}

void DesktopWindow::handleEvent(const void* raw, Application& application) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    Director* director = Director::getInstance();
    TouchDispatcher* touches = director->getTouchDispatcher();
    switch (e.type) {
        case SDL_QUIT: m_closed = true; break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also turns touches into mouse events marked SDL_TOUCH_MOUSEID. They are skipped
            // here and below, or one finger would arrive as two touches.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            m_mouseDown = true;
            touches->touchBegan(kMouseTouchId, toDesignPoints(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Hovering without the button held is not a touch, so moves count only between a press
            // and its release.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
            touches->touchMoved(kMouseTouchId, toDesignPoints(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown)
                break;
            m_mouseDown = false;
            touches->touchEnded(kMouseTouchId, toDesignPoints(float(e.button.x), float(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 1, h = 1;
            SDL_GetWindowSize(static_cast<SDL_Window*>(m_window), &w, &h);
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // units first: 0.5 in an 800 unit window is 400, which toDesignPoints() then takes
            // like a mouse position.
            Point at = toDesignPoints(e.tfinger.x * float(w), e.tfinger.y * float(h));
            int id = kFingerTouchBase + static_cast<int>(e.tfinger.fingerId & 0xffff);
            if (e.type == SDL_FINGERDOWN) touches->touchBegan(id, at);
            if (e.type == SDL_FINGERMOTION) touches->touchMoved(id, at);
            if (e.type == SDL_FINGERUP) touches->touchEnded(id, at);
            break;
        }
        case SDL_KEYDOWN: {
            // A held key repeats its down event; without this one long press would dispatch Back
            // or Menu many times.
            if (e.key.repeat) break;
            SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) {
                director->getKeypadDispatcher()->dispatchKey(KeypadDispatcher::Key::Back);
            } else if (key == SDLK_F1 || key == SDLK_MENU || key == SDLK_APPLICATION) {
                director->getKeypadDispatcher()->dispatchKey(KeypadDispatcher::Key::Menu);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: updateFrameSize(); break;
                // The window's content may be lost although the scene has not changed, and open()
                // told the Director to skip clean frames, so a redraw has to be requested.
                case SDL_WINDOWEVENT_EXPOSED: director->invalidateFrame(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: setBackground(true, application); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: setBackground(false, application); break;
                case SDL_WINDOWEVENT_CLOSE: m_closed = true; break;
                default: break;
            }
            break;
        default: break;
    }
}

// Never waits: it empties the queue and returns, with false once a close was requested. run()
// relies on it when a frame is already due and its waiting loop is passed over.
bool DesktopWindow::pumpEvents(Application& application) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(&e, application);
    return !m_closed;
}

void DesktopWindow::run(Application& application, const std::function<void()>& afterFrame) {
    Director* director = Director::getInstance();
    const double frequency = double(SDL_GetPerformanceFrequency());
    auto now = [frequency] { return double(SDL_GetPerformanceCounter()) / frequency; };
    double last = now();
    // An absolute deadline: waiting in whole milliseconds must not add up into a slower rate.
    double next = last + director->getAnimationInterval();
    while (!m_closed && !director->hasEnded()) {
        // Wait on the event queue until the frame is due: input is handled at once, the CPU idles.
        for (double remaining = next - now(); remaining > 0 && !m_closed; remaining = next - now()) {
            SDL_Event e;
            // The timeout is cut to whole milliseconds, so 16.7 ms left waits 16 and then 1 more.
            // The minimum of 1 keeps a remainder below a millisecond from becoming a zero timeout
            // that spins.
            if (SDL_WaitEventTimeout(&e, std::max(1, int(remaining * 1000)))) handleEvent(&e, application);
        }
        if (!pumpEvents(application)) break;
        double frameStart = now();
        // A long stall (a debugger, a dragged window) must not throw the round's clock forward.
        float dt = float(std::min(frameStart - last, 0.25));
        last = frameStart;
        // Read anew each frame, so a changed interval takes effect from the next deadline.
        double interval = director->getAnimationInterval();
        next += interval;
        // With a 10 ms interval and a frame due at 100, a start at 105 keeps the next deadline at
        // 110 and so catches up. A start at 125 is past 120, so the deadline moves to 135 instead
        // of a burst of late frames.
        if (frameStart > next + interval) next = frameStart + interval;  // fell behind: start afresh
        director->stepFrame(dt);
        if (afterFrame) afterFrame();
    }
}

}  // namespace engine
