#pragma once
// What the scene graph draws through. Coordinates are world (design) points, y up; the renderer maps
// them onto its pixels with the director's fit. A quad's corners are given in the order bottom-left,
// bottom-right, top-left, top-right, and a texture rectangle in pixels with y from the top.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Texture2D;

struct Quad {
    Point bl, br, tl, tr;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Maps design points onto pixels: `scale` pixels per point, the design origin at pixel
    // (`offsetX`, `offsetY`) measured from the bottom-left of the output.
    virtual void setViewport(float scale, float offsetX, float offsetY) = 0;
    virtual Size getOutputSizeInPixels() const = 0;

    virtual void clear(Color4B color) = 0;
    // Draws the `source` pixels of `texture` stretched onto `quad`, tinted and faded by `tint`.
    virtual void drawTexture(Texture2D& texture, const Rect& source, const Quad& quad, Color4B tint) = 0;
    virtual void drawSolid(const Quad& quad, Color4B color) = 0;
    // Clip rectangles in world points nest: each intersects the one before.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    virtual void present() = 0;
    // Makes the renderer's own copy of `texture` now, so that the frame that first draws it does not
    // pay for the upload (a scene's pictures, made in the loading scene). Renderers without copies do
    // nothing.
    virtual void prepare(Texture2D&) {}
    // A renderer that gathers what a scene may draw rather than drawing it visits hidden nodes too, and
    // takes through prepare() the pictures a node will draw once it changes (an empty bar's).
    virtual bool visitsHiddenNodes() const { return false; }

    // Writes what has been drawn so far as a PNG. False when it cannot.
    virtual bool saveScreenshot(const std::string& path) = 0;
    // One output pixel, x from the left and y from the top; for tests.
    virtual Color4B readPixel(int x, int y) = 0;
    // Every output pixel as RGBA bytes, rows from the top; what the output shows now. False when the
    // output cannot be read back (then `rgba` is left empty).
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
        rgba.clear();
        width = height = 0;
        return false;
    }

    // Draw calls since the last clear; for measurements.
    int drawCallCount() const { return m_drawCalls; }

protected:
    int m_drawCalls = 0;
};

}  // namespace engine
