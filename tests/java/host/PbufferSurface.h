#pragma once
// The GL surface of the Java test host: an OpenGL ES 2 context on an off-screen EGL pbuffer, made
// without any display server, standing in for the surface a phone's GL surface view owns. The test
// destroys it and makes another to play a lost context.
//
// Threading: made, read and destroyed on the one thread it is current on (the host's GL thread).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PbufferSurface {
public:
    // A `width` × `height` RGBA8888 pbuffer with a GLES 2 context, current on the calling thread.
    // Null, with the reason in `error`, when EGL offers none.
    static std::unique_ptr<PbufferSurface> create(int width, int height, std::string& error);
    // Releases the context from the thread and destroys it with everything it held: textures,
    // buffers and programs made in it are gone, as after a phone's context loss.
    ~PbufferSurface();
    PbufferSurface(const PbufferSurface&) = delete;
    PbufferSurface& operator=(const PbufferSurface&) = delete;

    // What a host does after every frame; a pbuffer keeps its one buffer, so this only ends the frame.
    bool swap();
    // The picture as 0xAARRGGBB, rows from the top. False when GL cannot read it.
    bool readPixels(std::vector<std::uint32_t>& argb) const;
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    PbufferSurface() = default;
    void* m_display = nullptr;  // EGLDisplay
    void* m_surface = nullptr;  // EGLSurface
    void* m_context = nullptr;  // EGLContext
    int m_width = 0;
    int m_height = 0;
};
