#pragma once
// An OpenGL ES 2 context on an off-screen EGL pbuffer, needing no display: the headless program's
// GLES 2 backend (Mesa's surfaceless platform; its software rasteriser on machines without a GPU).
#include <memory>
#include <string>

namespace engine {

class EglPbuffer {
public:
    // A `width` × `height` RGBA pbuffer with its context, current on the calling thread. Null, with
    // the reason in `error`, when EGL offers none.
    static std::unique_ptr<EglPbuffer> create(int width, int height, std::string& error);
    ~EglPbuffer();
    EglPbuffer(const EglPbuffer&) = delete;
    EglPbuffer& operator=(const EglPbuffer&) = delete;

private:
    EglPbuffer() = default;
    void* m_display = nullptr;  // EGLDisplay
    void* m_surface = nullptr;  // EGLSurface
    void* m_context = nullptr;  // EGLContext
};

}  // namespace engine
