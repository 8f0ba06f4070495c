/*
 * Builds an off-screen OpenGL ES 2 context in fixed steps: display, configuration, pbuffer, API,
 * context, then making it current. Each handle is stored in the object as soon as it is valid, so
 * when a later step fails the destructor undoes just the steps already done. The caller then
 * draws, ends frames with swap() and copies the picture out with readPixels(). Since EGL ties a
 * current context to a thread, all of this belongs on the thread that called create().
 */
#include "PbufferSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace {

// eglGetError also resets the thread's error, so this must run right after the failing call,
// before another EGL call replaces the code. Text beyond 95 characters is cut.
std::string eglFailure(const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%x)", what,
                  static_cast<unsigned>(eglGetError()));
    return text;
}

// Mesa's surfaceless platform: no X server, no Wayland compositor, no device node needed.
EGLDisplay openSurfacelessDisplay(std::string& error) {
    // Asked without a display, EGL lists its client extensions, or returns null if it cannot.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return EGL_NO_DISPLAY;
    }
    // The extension check has to come first: eglGetProcAddress may return a pointer even for a
    // function that is not supported.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) error = eglFailure("opening the surfaceless display");
    return display;
}

}  // namespace

std::unique_ptr<PbufferSurface> PbufferSurface::create(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "a pbuffer needs a positive size";
        return nullptr;
    }
    // The object owns the work from here on, so each early return below cleans up through the
    // destructor. The constructor is private, which rules out std::make_unique.
    std::unique_ptr<PbufferSurface> result(new PbufferSurface());
    result->m_width = width;
    result->m_height = height;
    EGLDisplay display = openSurfacelessDisplay(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = eglFailure("initialising EGL");
        return nullptr;
    }
    // Set only after eglInitialize succeeds, because the destructor takes a non-null display as
    // one it must terminate.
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
    // EGL reports success even when nothing matches, so the count has to be checked as well.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        error = "EGL offers no RGBA8888 pbuffer for OpenGL ES 2";
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        error = eglFailure("creating the pbuffer");
        return nullptr;
    }
    result->m_surface = surface;
    // eglCreateContext makes a context for the API bound to this thread, so this choice must come
    // before it.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = eglFailure("choosing OpenGL ES");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = eglFailure("creating the OpenGL ES 2 context");
        return nullptr;
    }
    result->m_context = context;
    // The pbuffer serves for both drawing and reading, so glReadPixels sees what was drawn.
    if (!eglMakeCurrent(display, surface, surface, context)) {
        error = eglFailure("making the context current");
        return nullptr;
    }
    return result;
}

PbufferSurface::~PbufferSurface() {
    if (!m_display) return;
    // The context is released first, because EGL only marks a current context or surface for
    // deletion and keeps it alive until it is let go.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context) eglDestroyContext(m_display, m_context);
    if (m_surface) eglDestroySurface(m_display, m_surface);
    // Nothing of this context may survive into the next one: the next surface starts from a new
    // display connection, as a phone's host does after the context was lost.
    eglTerminate(m_display);
    // Drops the EGL state kept for this thread, such as the bound API, so it has to run on the
    // thread that used the context.
    eglReleaseThread();
}

bool PbufferSurface::swap() {
    return eglSwapBuffers(m_display, m_surface) == EGL_TRUE;
}

bool PbufferSurface::readPixels(std::vector<std::uint32_t>& argb) const {
    // The casts come before the multiplication, so the size is not worked out in int.
    std::vector<std::uint8_t> rgba(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    // An error the game's last frame left pending is not this read's.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The buffer has no room for padding between rows. If the game had left an alignment of 8, a
    // row of 3 pixels would take 16 bytes instead of 12 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // On failure the caller's vector keeps its old contents.
    if (glGetError() != GL_NO_ERROR) return false;
    argb.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    for (int y = 0; y < m_height; ++y) {
        // GL's first row is the bottom one.
        const std::uint8_t* row =
            &rgba[static_cast<size_t>(m_height - 1 - y) * static_cast<size_t>(m_width) * 4];
        // With a height of 4, output row 0 is filled from GL's row 3 and output row 3 from GL's
        // row 0.
        std::uint32_t* out = &argb[static_cast<size_t>(y) * static_cast<size_t>(m_width)];
        for (int x = 0; x < m_width; ++x) {
            const std::uint8_t* p = row + 4 * x;
            // The bytes 11 22 33 FF, in the order red, green, blue, alpha, become 0xFF112233.
            // Shifting gives the same value on either byte order.
            out[x] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) |
                     std::uint32_t(p[2]);
        }
    }
    return true;
}
