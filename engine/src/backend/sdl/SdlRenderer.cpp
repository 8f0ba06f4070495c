#include "engine/backend/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "render/ClipStack.h"

namespace engine {
namespace {

const char* kTag = "SdlRenderer";

SDL_Renderer* sdl(void* renderer) {
    return static_cast<SDL_Renderer*>(renderer);
}

// Textures made by a renderer die with it (SDL destroys them); a Texture2D that outlives its renderer
// must then not destroy its copy again. This registry knows which copies are still alive.
std::mutex g_liveMutex;
std::unordered_map<SDL_Texture*, const void*> g_liveTextures;

void destroyRendererTexture(void* texture) {
    auto* t = static_cast<SDL_Texture*>(texture);
    std::lock_guard<std::mutex> lock(g_liveMutex);
    auto it = g_liveTextures.find(t);
    if (it == g_liveTextures.end()) return;
    g_liveTextures.erase(it);
    SDL_DestroyTexture(t);
}

SDL_Color toSdl(Color4B c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

}  // namespace

SdlRenderer::SdlRenderer() : m_clips(std::make_unique<ClipStack>()) {}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        ENGINE_LOGE(kTag, "cannot create a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        ENGINE_LOGE(kTag, "cannot create a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::unique_ptr<SdlRenderer> result(new SdlRenderer());
    result->m_renderer = renderer;
    result->m_surface = surface;
    return result;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(void* sdlWindow, bool software) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    // Under the software renderer SDL would otherwise back the window surface with a GL texture of
    // its own (on X11: llvmpipe's threads, a copy a frame, ~90 MB); an explicit hint still wins.
    auto drawInSoftware = [] {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    };
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (software || (driver && SDL_strcasecmp(driver, "software") == 0)) drawInSoftware();
    SDL_Renderer* renderer = software ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (software) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer && !software) {
        ENGINE_LOGW(kTag, "no accelerated renderer (%s); drawing in software", SDL_GetError());
        drawInSoftware();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        ENGINE_LOGE(kTag, "cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::unique_ptr<SdlRenderer> result(new SdlRenderer());
    result->m_renderer = renderer;
    result->m_window = window;
    return result;
}

SdlRenderer::~SdlRenderer() {
    {
        std::lock_guard<std::mutex> lock(g_liveMutex);
        for (auto it = g_liveTextures.begin(); it != g_liveTextures.end();)
            it = it->second == this ? g_liveTextures.erase(it) : std::next(it);
    }
    if (m_renderer) SDL_DestroyRenderer(sdl(m_renderer));
    if (m_surface) SDL_FreeSurface(static_cast<SDL_Surface*>(m_surface));
}

void SdlRenderer::setViewport(float scale, float offsetX, float offsetY) {
    m_scale = scale;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
}

Size SdlRenderer::getOutputSizeInPixels() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl(m_renderer), &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

SdlRenderer::PixelPoint SdlRenderer::toPixels(Point p) const {
    Size out = getOutputSizeInPixels();
    return PixelPoint{m_offsetX + p.x * m_scale, out.height - (m_offsetY + p.y * m_scale)};
}

void SdlRenderer::clear(Color4B color) {
    m_drawCalls = 0;
    m_clips->clear();
    SDL_RenderSetClipRect(sdl(m_renderer), nullptr);
    SDL_SetRenderDrawColor(sdl(m_renderer), color.r, color.g, color.b, color.a);
    SDL_RenderClear(sdl(m_renderer));
}

void* SdlRenderer::textureFor(Texture2D& texture) {
    if (void* existing = texture.rendererTexture(this)) return existing;
    // Pixels not decoded yet, or handed to another renderer: decoded again from their file.
    if (!texture.hasPixels() && !texture.reloadPixels()) return nullptr;
    SDL_Texture* made = SDL_CreateTextureFromSurface(sdl(m_renderer), texture.surface());
    if (!made) {
        ENGINE_LOGE(kTag, "cannot upload a texture: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    {
        std::lock_guard<std::mutex> lock(g_liveMutex);
        g_liveTextures[made] = this;
    }
    texture.setRendererTexture(this, made, &destroyRendererTexture);
    if (m_window) texture.releasePixels();
    return made;
}

void SdlRenderer::drawTexture(Texture2D& texture, const Rect& source, const Quad& quad, Color4B tint) {
    if (tint.a == 0) return;
    PixelPoint bl = toPixels(quad.bl), br = toPixels(quad.br), tl = toPixels(quad.tl), tr = toPixels(quad.tr);
    // A quad wholly off the output (a dialog waiting off stage) costs nothing, not even its decoding.
    Size out = getOutputSizeInPixels();
    if (std::max({bl.x, br.x, tl.x, tr.x}) < 0 || std::min({bl.x, br.x, tl.x, tr.x}) > out.width ||
        std::max({bl.y, br.y, tl.y, tr.y}) < 0 || std::min({bl.y, br.y, tl.y, tr.y}) > out.height)
        return;
    auto* t = static_cast<SDL_Texture*>(textureFor(texture));
    if (!t) return;
    ++m_drawCalls;

    // Axis-aligned quads (most sprites) go through the blit path, which the software renderer does
    // much faster than triangles; flips become SDL's flip flags.
    const float eps = 0.01f;
    bool aligned = std::fabs(bl.y - br.y) < eps && std::fabs(tl.y - tr.y) < eps &&
                   std::fabs(bl.x - tl.x) < eps && std::fabs(br.x - tr.x) < eps;
    if (aligned) {
        SDL_Rect src{static_cast<int>(source.origin.x), static_cast<int>(source.origin.y),
                     static_cast<int>(source.size.width), static_cast<int>(source.size.height)};
        float left = std::min(bl.x, br.x), right = std::max(bl.x, br.x);
        float top = std::min(tl.y, bl.y), bottom = std::max(tl.y, bl.y);
        int flip = SDL_FLIP_NONE;
        if (br.x < bl.x) flip |= SDL_FLIP_HORIZONTAL;
        if (tl.y > bl.y) flip |= SDL_FLIP_VERTICAL;
        // Whole pixels, each edge rounded down on its own: pieces that meet (the slices of a stretched
        // button) still meet, where a rounded corner and a rounded size would open a seam between them.
        const int x0 = static_cast<int>(std::floor(left)), y0 = static_cast<int>(std::floor(top));
        SDL_Rect dst{x0, y0, static_cast<int>(std::floor(right)) - x0,
                     static_cast<int>(std::floor(bottom)) - y0};
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
        SDL_RenderCopyEx(sdl(m_renderer), t, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }

    // A rotated rectangle (most rotated sprites) is still a blit with an angle, which the software
    // renderer does far faster than two textured triangles.
    float ux = br.x - bl.x, uy = br.y - bl.y;  // along the texture's x, in pixels (y down)
    float vx = tl.x - bl.x, vy = tl.y - bl.y;  // along the texture's y upwards
    float width = std::sqrt(ux * ux + uy * uy), height = std::sqrt(vx * vx + vy * vy);
    float dot = ux * vx + uy * vy;
    bool rectangular = width > 0 && height > 0 && std::fabs(dot) <= 0.001f * width * height &&
                       std::fabs(tr.x - (br.x + vx)) < 0.5f && std::fabs(tr.y - (br.y + vy)) < 0.5f;
    if (rectangular) {
        SDL_Rect src{static_cast<int>(source.origin.x), static_cast<int>(source.origin.y),
                     static_cast<int>(source.size.width), static_cast<int>(source.size.height)};
        float cx = (bl.x + tr.x) / 2, cy = (bl.y + tr.y) / 2;
        SDL_FRect dst{cx - width / 2, cy - height / 2, width, height};
        double angle = std::atan2(uy, ux) * 180.0 / M_PI;
        // With y down, an unflipped quad has its "up" side 90° counter-clockwise of its x side; the
        // other orientation is a mirror, drawn as a vertical flip at the same angle.
        float cross = ux * vy - uy * vx;
        int flip = cross > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
        SDL_RenderCopyExF(sdl(m_renderer), t, &src, &dst, angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }

    float tw = static_cast<float>(texture.getPixelsWide()), th = static_cast<float>(texture.getPixelsHigh());
    float u0 = source.getMinX() / tw, u1 = source.getMaxX() / tw;
    float v0 = source.getMinY() / th, v1 = source.getMaxY() / th;  // v0 is the top row
    SDL_Color c = toSdl(tint);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_Vertex v[4] = {
        {{bl.x, bl.y}, c, {u0, v1}},
        {{br.x, br.y}, c, {u1, v1}},
        {{tl.x, tl.y}, c, {u0, v0}},
        {{tr.x, tr.y}, c, {u1, v0}},
    };
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(sdl(m_renderer), t, v, 4, indices, 6);
}

void SdlRenderer::drawSolid(const Quad& quad, Color4B color) {
    if (color.a == 0) return;
    ++m_drawCalls;
    PixelPoint bl = toPixels(quad.bl), br = toPixels(quad.br), tl = toPixels(quad.tl), tr = toPixels(quad.tr);
    SDL_Color c = toSdl(color);
    SDL_Vertex v[4] = {{{bl.x, bl.y}, c, {0, 0}},
                       {{br.x, br.y}, c, {0, 0}},
                       {{tl.x, tl.y}, c, {0, 0}},
                       {{tr.x, tr.y}, c, {0, 0}}};
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(sdl(m_renderer), nullptr, v, 4, indices, 6);
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    m_clips->push(worldRect,
                  ClipStack::Viewport{m_scale, m_offsetX, m_offsetY, getOutputSizeInPixels().height});
    applyClip();
}

void SdlRenderer::popClip() {
    m_clips->pop();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (m_clips->empty()) {
        SDL_RenderSetClipRect(sdl(m_renderer), nullptr);
        return;
    }
    const ClipStack::PixelBox box = m_clips->innermost();
    SDL_Rect rect{static_cast<int>(box.x), static_cast<int>(box.top), static_cast<int>(box.width),
                  static_cast<int>(box.height)};
    // SDL treats an empty clip rectangle as "no clipping"; a one-pixel rectangle off the output clips all.
    if (box.isEmpty()) rect = SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(sdl(m_renderer), &rect);
}

void SdlRenderer::present() {
    if (m_window) SDL_RenderPresent(sdl(m_renderer));
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    Size out = getOutputSizeInPixels();
    int w = static_cast<int>(out.width), h = static_cast<int>(out.height);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(sdl(m_renderer), nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                   shot->pitch) == 0;
    if (ok) {
        // The picture is opaque whatever the clear colour's alpha was.
        auto* px = static_cast<uint8_t*>(shot->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * shot->pitch + x * 4 + 3] = 255;
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
    }
    if (!ok) ENGINE_LOGE(kTag, "cannot write the screenshot \"%s\": %s", path.c_str(), SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

Color4B SdlRenderer::readPixel(int x, int y) {
    uint8_t px[4] = {0, 0, 0, 0};
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(sdl(m_renderer), &r, SDL_PIXELFORMAT_RGBA32, px, 4);
    return Color4B(px[0], px[1], px[2], px[3]);
}

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Size out = getOutputSizeInPixels();
    width = static_cast<int>(out.width);
    height = static_cast<int>(out.height);
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (rgba.empty() ||
        SDL_RenderReadPixels(sdl(m_renderer), nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        rgba.clear();
        width = height = 0;
        return false;
    }
    return true;
}

void SdlRenderer::prepare(Texture2D& texture) {
    if (!texture.isDeferred()) textureFor(texture);
}

}  // namespace engine
