#pragma once
// Stands between the director and an off-screen renderer when scripts are checked under the window's
// redraw policy: it keeps each presented frame's drawing and rasterises it only when somebody looks
// (a read-back, a screenshot). The director decides exactly as it does for a window which frames to
// present and sends them exactly as it would; a frame that the next one covers before anybody looks
// is never rasterised, which no one could see. A check over a long road then costs a few drawn frames
// instead of one for every animated frame.
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

class DeferredRenderer : public engine::Renderer {
public:
    // `inner` must outlive this.
    explicit DeferredRenderer(engine::Renderer& inner) : m_inner(inner) {}

    void setViewport(float scale, float offsetX, float offsetY) override;
    engine::Size getOutputSizeInPixels() const override { return m_inner.getOutputSizeInPixels(); }
    void clear(engine::Color4B color) override;
    void drawTexture(engine::Texture2D& texture, const engine::Rect& source, const engine::Quad& quad,
                     engine::Color4B tint) override;
    void drawSolid(const engine::Quad& quad, engine::Color4B color) override {
        m_frame.drawSolid(quad, color);
    }
    void pushClip(const engine::Rect& worldRect) override { m_frame.pushClip(worldRect); }
    void popClip() override { m_frame.popClip(); }
    void present() override { m_presented = true; }
    void prepare(engine::Texture2D& texture) override { m_inner.prepare(texture); }
    bool saveScreenshot(const std::string& path) override;
    engine::Color4B readPixel(int x, int y) override;
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

private:
    // Rasterises the last presented frame onto the inner renderer, once.
    void flush();

    struct Viewport {
        float scale = 1, offsetX = 0, offsetY = 0;
    };

    engine::Renderer& m_inner;
    engine::DrawList m_frame;
    // The frame's textures stay alive until it is rasterised, whatever the scene does meanwhile.
    std::vector<engine::RefPtr<engine::Texture2D>> m_textures;
    engine::Color4B m_clearColor;
    Viewport m_viewport;       // as it was set when the frame began
    Viewport m_nextViewport;   // as the director set it last
    bool m_presented = false;  // a complete frame waits to be rasterised
};
