/*
 * Records each frame in a draw list and replays it onto the inner renderer when pixels are asked
 * for. clear() begins a recording and present() marks it complete. The read-back methods call
 * flush() first.
 */
#include "DeferredRenderer.h"

void DeferredRenderer::setViewport(float scale, float offsetX, float offsetY) {
    m_nextViewport = Viewport{scale, offsetX, offsetY};
}

void DeferredRenderer::clear(engine::Color4B color) {
    m_frame.clear(color);
    m_textures.clear();
    m_clearColor = color;
    m_viewport = m_nextViewport;
    m_presented = false;
}

void DeferredRenderer::drawTexture(engine::Texture2D& texture, const engine::Rect& source,
                                   const engine::Quad& quad, engine::Color4B tint) {
    m_frame.drawTexture(texture, source, quad, tint);
    m_textures.emplace_back(&texture);
}

void DeferredRenderer::flush() {
    // Nothing is replayed while a frame is still being recorded, or when the last one was already
    // drawn; the inner renderer's existing pixels are then read.
    if (!m_presented) return;
    m_presented = false;
    m_inner.setViewport(m_viewport.scale, m_viewport.offsetX, m_viewport.offsetY);
    m_inner.clear(m_clearColor);
    m_frame.replay(m_inner);
    m_inner.present();
}

bool DeferredRenderer::saveScreenshot(const std::string& path) {
    flush();
    return m_inner.saveScreenshot(path);
}

engine::Color4B DeferredRenderer::readPixel(int x, int y) {
    flush();
    return m_inner.readPixel(x, y);
}

bool DeferredRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    flush();
    return m_inner.readPixels(rgba, width, height);
}
