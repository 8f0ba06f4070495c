#pragma once
// The desktop's window and frame loop: a resizable window letterboxed with the show-all fit, SDL's
// input turned into touches and keys, focus changes turned into the application's background and
// foreground moments, and frames paced at the director's interval by waiting on the event queue.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

class Application;
class Renderer;

// What draws the picture.
enum class DrawingBackend {
    // Chosen by what it costs (chooseBackend): SDL's software renderer where the only GL is a software
    // rasteriser, the accelerated SDL renderer where there is a GPU.
    Auto,
    Sdl,       // SDL_Renderer, accelerated where it can be, software otherwise
    Software,  // SDL's software renderer, the window's surface blitted by the window system
    Gles2,     // our OpenGL ES 2 renderer on SDL's GLES 2 context
};
// Auto made concrete, with the reason for the log. A machine without a GPU render node
// (/dev/dri/renderD*) or with LIBGL_ALWAYS_SOFTWARE set would run GL on a software rasteriser: there,
// SDL's software renderer starts faster and needs no rasteriser threads or their memory. An explicit
// SDL_RENDER_DRIVER is SDL's own choice and is kept.
DrawingBackend chooseBackend(DrawingBackend requested, std::string& reason);
const char* backendName(DrawingBackend backend);

class DesktopWindow {
public:
    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window (`width` × `height` pixels) and its renderer, and hands the renderer to the
    // director. False, with the reason in errorMessage(), when there is no display.
    bool open(const std::string& title, int width, int height, DrawingBackend backend = DrawingBackend::Auto);
    const std::string& errorMessage() const { return m_error; }

    // Runs frames until the director ends or the window is closed. `afterFrame` (optional) runs after
    // each frame.
    void run(Application& application, const std::function<void()>& afterFrame = {});
    // Handles the events waiting in the queue; returns false once the window was closed.
    bool pumpEvents(Application& application);
    void close();

    Renderer* getRenderer() const { return m_renderer.get(); }
    // The SDL_Window* (as void*), for tests.
    void* nativeWindow() const { return m_window; }

private:
    void handleEvent(const void* event, Application& application);
    Point toDesignPoints(float windowX, float windowY) const;
    void updateFrameSize();
    void setBackground(bool inBackground, Application& application);

    bool openGles2(int width, int height);

    void* m_window = nullptr;
    void* m_glContext = nullptr;  // SDL_GLContext, GLES 2 only
    std::unique_ptr<Renderer> m_renderer;
    std::string m_error;
    bool m_mouseDown = false;
    bool m_inBackground = false;
    bool m_closed = false;
};

}  // namespace engine
