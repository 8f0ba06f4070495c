/*
 * Sets up off-screen OpenGL ES 2 drawing on an EGL pbuffer and leaves the context current on the
 * calling thread. Creation goes through display, config, surface and context in that order, since
 * each call needs the handles before it. Each handle to be released is stored in the object once
 * obtained, so an early return lets the destructor undo just the stages reached. A failure returns
 * null with the reason in `error`.
 */
#include "engine/backend/EglPbuffer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace engine {
namespace {

// Call it straight after the failing EGL call: eglGetError reports the thread's latest call and
// resets the code. A failed allocation (0x3003) reads "creating a pbuffer failed (EGL error
// 0x3003)".
std::string eglFailure(const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%x)", what,
                  static_cast<unsigned>(eglGetError()));
    return text;
}

EGLDisplay openDisplay() {
    // The surfaceless platform needs no X or Wayland server; without the extension the default
    // display is the only choice.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // With no display, this asks for client extensions; it gives null where EGL has none. The
    // string is tested as well as the pointer, because eglGetProcAddress may return an address for
    // an unsupported function.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay && extensions &&
        std::string(extensions).find("EGL_MESA_platform_surfaceless") != std::string::npos)
        return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

std::unique_ptr<EglPbuffer> EglPbuffer::create(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "a pbuffer needs a positive size";
        return nullptr;
    }
    std::unique_ptr<EglPbuffer> result(new EglPbuffer());
    result->m_width = width;
    result->m_height = height;
    EGLDisplay display = openDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = eglFailure("opening an EGL display");
        return nullptr;
    }
    // Stored only after eglInitialize succeeds, so the destructor skips a display that never
    // opened.
    result->m_display = display;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, hence the test of `count`.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        error = "EGL offers no RGBA pbuffer for OpenGL ES 2";
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        error = eglFailure("creating a pbuffer");
        return nullptr;
    }
    result->m_surface = surface;
    // The bound API is per-thread state that eglCreateContext reads, so this must come first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = eglFailure("choosing OpenGL ES");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = eglFailure("creating an OpenGL ES 2 context");
        return nullptr;
    }
    result->m_context = context;
    if (!eglMakeCurrent(display, surface, surface, context)) {
        error = eglFailure("making the context current");
        return nullptr;
    }
    return result;
}

// Unbinding comes first because EGL defers destroying a context or surface that is still current.
EglPbuffer::~EglPbuffer() {
    if (!m_display) return;
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context) eglDestroyContext(m_display, m_context);
    if (m_surface) eglDestroySurface(m_display, m_surface);
    eglTerminate(m_display);
    eglReleaseThread();
}

// On a pbuffer eglSwapBuffers has no effect and raises no error.
bool EglPbuffer::swap() {
    return eglSwapBuffers(m_display, m_surface) == EGL_TRUE;
}

}  // namespace engine
