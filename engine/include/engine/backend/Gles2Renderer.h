#pragma once
// The scene graph drawn with OpenGL ES 2.0 into whatever context is current on the calling thread: the
// host's GL surface on a phone, SDL's GLES 2 context in a window, an EGL pbuffer headless.
//
// Quads are batched: consecutive draws of one texture with one clip go to the GPU as one draw call
// (a sprite batch of an atlas is a long run). Solid quads draw with a one-pixel white texture, so they
// batch too. Blending, tint and clipping give the picture SdlRenderer gives: pictures are kept with
// straight alpha, colour and opacity multiply the texel, upright quads cover whole pixels, and clips
// are scissor rectangles rounded as SDL rounds its clip rectangles. At a fit of one pixel a point the
// texels are sampled nearest, as SDL samples them; at any other scale, linearly.
//
// Textures are uploaded on first draw. A picture decoded from a file then drops its pixels (the GPU
// holds them; they are not kept twice) and is decoded from its file again should the context be lost;
// a picture made in memory (a label) keeps its pixels, as it has nothing to be made again from.
//
// Threading: every call on the thread whose context it draws into.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class ClipStack;

class Gles2Renderer : public Renderer {
public:
    // On the context current now, whose drawable is `width` × `height` pixels. Null (logged) when
    // there is no current context or the shaders do not build.
    static std::unique_ptr<Gles2Renderer> create(int width, int height);
    // Deletes its GL objects: call it while its context is still current, or after contextLost().
    ~Gles2Renderer() override;

    // The drawable's new size.
    void setOutputSize(int width, int height);
    // The context went away with every object in it (a phone's paused surface, a destroyed EGL
    // context) and a new one is current: the renderer's objects are made anew, and each texture is
    // uploaded again on its next draw. False (logged) when the new context cannot run the shaders.
    bool contextLost();
    // Whether the current context still holds this renderer's objects (false in a context made anew,
    // which holds no object yet).
    bool objectsAlive() const;
    // What present() does after the frame's last draw: swap the window's buffers. Without one the
    // caller presents (the host swaps after its frame callback; a pbuffer shows nothing).
    void setPresenter(std::function<void()> presenter) { m_presenter = std::move(presenter); }
    // Textures uploaded since creation; for measurements.
    int uploadCount() const { return m_uploads; }

    void setViewport(float scale, float offsetX, float offsetY) override;
    Size getOutputSizeInPixels() const override;
    void clear(Color4B color) override;
    void drawTexture(Texture2D& texture, const Rect& source, const Quad& quad, Color4B tint) override;
    void drawSolid(const Quad& quad, Color4B color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void present() override;
    // A picture whose decoding was deferred stays so: preparing it would spend what deferring saved.
    void prepare(Texture2D& texture) override;
    bool saveScreenshot(const std::string& path) override;
    Color4B readPixel(int x, int y) override;
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Objects;  // the GL names of one context

    Gles2Renderer();
    bool makeObjects();
    // The texture's GPU copy in this context, uploaded now if need be; null when it cannot be.
    void* textureFor(Texture2D& texture);
    // `texture` null: the white texture of solid quads.
    void addQuad(void* texture, const Quad& quad, float u0, float v0, float u1, float v1, Color4B tint);
    void flush();
    Quad snapped(const Quad& quad) const;
    void applyClip();

    std::unique_ptr<Objects> m_objects;
    std::uint64_t m_generation = 0;  // of the context the objects live in
    std::function<void()> m_presenter;
    int m_width = 0;
    int m_height = 0;
    float m_scale = 1;
    float m_offsetX = 0;
    float m_offsetY = 0;
    std::unique_ptr<ClipStack> m_clips;  // never null
    std::vector<Vertex> m_vertices;
    void* m_batchTexture = nullptr;  // the pending quads' texture copy
    bool m_smooth = false;           // sample linearly (the fit scales the pictures)
    int m_uploads = 0;
};

}  // namespace engine
