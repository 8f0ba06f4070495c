#pragma once
// The scene graph drawn through SDL_Renderer: onto an off-screen software surface (tests, the headless
// program) or into a window (the desktop program). Only the program's main picks it; the game sees the
// Renderer contract.
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class ClipStack;

class SdlRenderer : public Renderer {
public:
    // A software renderer on a `width` × `height` surface. Needs no display. Null when SDL fails.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    // A renderer for an SDL_Window (passed as void* to keep SDL out of this header): accelerated where
    // available, software otherwise, or software when asked; vsync off (the program paces frames
    // itself).
    static std::unique_ptr<SdlRenderer> createForWindow(void* sdlWindow, bool software = false);
    ~SdlRenderer() override;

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

    // Whether the output is a window (else an off-screen surface).
    bool isWindowed() const { return m_window != nullptr; }

private:
    SdlRenderer();
    struct PixelPoint {
        float x, y;
    };
    PixelPoint toPixels(Point p) const;
    void* textureFor(Texture2D& texture);
    void applyClip();

    void* m_renderer = nullptr;  // SDL_Renderer*
    void* m_surface = nullptr;   // SDL_Surface*, off-screen only
    void* m_window = nullptr;    // SDL_Window*, windowed only
    float m_scale = 1;
    float m_offsetX = 0;
    float m_offsetY = 0;
    std::unique_ptr<ClipStack> m_clips;  // never null
};

}  // namespace engine
