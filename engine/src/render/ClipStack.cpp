/*
 * Turns world rectangles into output pixels with the vertical axis flipped, cuts each to the one
 * pushed before it, and hands out the last, rounded to whole pixels only when it is read.
 */
#include "render/ClipStack.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Assert.h"

namespace engine {

void ClipStack::push(const Rect& worldRect, const Viewport& viewport) {
    auto toPixels = [&viewport](Point p) {
        return Point(viewport.offsetX + p.x * viewport.scale,
                     viewport.outputHeight - (viewport.offsetY + p.y * viewport.scale));
    };
    Point a = toPixels(worldRect.origin);
    Point b = toPixels(Point(worldRect.getMaxX(), worldRect.getMaxY()));
    // The flip reverses the vertical order: at scale 2, offset 0 and output height 100, world y 10
    // and 30 land on rows 80 and 40, so the smaller one is the top.
    Rect pixels(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    if (!m_rects.empty()) {
        const Rect& outer = m_rects.back();
        float x0 = std::max(pixels.getMinX(), outer.getMinX()),
              y0 = std::max(pixels.getMinY(), outer.getMinY());
        float x1 = std::min(pixels.getMaxX(), outer.getMaxX()),
              y1 = std::min(pixels.getMaxY(), outer.getMaxY());
        // Without the clamp, rectangles that do not overlap would get a negative size.
        pixels = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    m_rects.push_back(pixels);
}

void ClipStack::pop() {
    if (!m_rects.empty()) m_rects.pop_back();
}

ClipStack::PixelBox ClipStack::innermost() const {
    ENGINE_ASSERT(!m_rects.empty(), "ClipStack::innermost(): nothing is pushed; check empty() first");
    const Rect& r = m_rects.back();
    return PixelBox{std::lround(r.getMinX()), std::lround(r.getMinY()),
                    std::max(0L, std::lround(r.size.width)), std::max(0L, std::lround(r.size.height))};
}

}  // namespace engine
