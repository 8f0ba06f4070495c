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

// What draws the picture: SDL_Renderer (accelerated where it can be, software otherwise), or our
// OpenGL ES 2 renderer on SDL's GLES 2 context.
enum class DrawingBackend { Sdl, Gles2 };

class DesktopWindow {
public:
    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window (`width` × `height` pixels) and its renderer, and hands the renderer to the
    // director. False, with the reason in errorMessage(), when there is no display.
    bool open(const std::string& title, int width, int height, DrawingBackend backend = DrawingBackend::Sdl);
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
