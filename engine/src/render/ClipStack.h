#pragma once
// The nested clip rectangles of a renderer, kept in output pixels from the top-left. Both backends keep
// their clips here so that the two nest, intersect and round alike and so draw the same picture; each
// applies only the innermost one, its own way (a clip rectangle, a scissor box).
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class ClipStack {
public:
    // Where world points land on the output: the renderer's viewport (see Renderer::setViewport) and
    // the output's height in pixels, as world y runs upwards and pixel rows downwards.
    struct Viewport {
        float scale = 1;
        float offsetX = 0;
        float offsetY = 0;
        float outputHeight = 0;
    };
    // A clip in whole pixels, each edge rounded to the nearest. Its size is never negative; an empty
    // box lets nothing through.
    struct PixelBox {
        long x = 0;
        long top = 0;
        long width = 0;
        long height = 0;
        bool isEmpty() const { return width <= 0 || height <= 0; }
    };

    // Narrows the clip to `worldRect` inside the current one; rectangles that do not overlap leave an
    // empty clip, not the outer one.
    void push(const Rect& worldRect, const Viewport& viewport);
    // Back to the clip before the last push. A pop with nothing pushed is ignored: a node that pops
    // once too often leaves the frame unclipped rather than ending it.
    void pop();
    // A new frame starts unclipped.
    void clear() { m_rects.clear(); }
    bool empty() const { return m_rects.empty(); }
    // The innermost clip. Only when something is pushed.
    PixelBox innermost() const;

private:
    std::vector<Rect> m_rects;  // in fractional pixels, each already inside the one before
};

}  // namespace engine
