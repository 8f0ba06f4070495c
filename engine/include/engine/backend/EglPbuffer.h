#pragma once
// An OpenGL ES 2 context on an off-screen EGL pbuffer, needing no display: the headless program's
// GLES 2 backend and the GL surface a test host stands in for a phone's with (Mesa's surfaceless
// platform; its software rasteriser on machines without a GPU).
//
// Threading: made, used and destroyed on the one thread it is current on.
#include <memory>
#include <string>

namespace engine {

class EglPbuffer {
public:
    // A `width` × `height` RGBA8888 pbuffer with its context, current on the calling thread. Null,
    // with the reason in `error`, for a size that is not positive or when EGL offers none.
    static std::unique_ptr<EglPbuffer> create(int width, int height, std::string& error);
    // Releases the context from the thread and destroys it with everything it held (textures, buffers,
    // programs), down to the display connection and the thread's EGL state: the next pbuffer starts
    // afresh, as a phone's host does after its context was lost.
    ~EglPbuffer();
    EglPbuffer(const EglPbuffer&) = delete;
    EglPbuffer& operator=(const EglPbuffer&) = delete;

    // Ends the frame as a window's surface would; a pbuffer keeps its one buffer, so the picture stays
    // readable. False when EGL refuses.
    bool swap();
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    EglPbuffer() = default;
    void* m_display = nullptr;  // EGLDisplay
    void* m_surface = nullptr;  // EGLSurface
    void* m_context = nullptr;  // EGLContext
    int m_width = 0;
    int m_height = 0;
};

}  // namespace engine
