#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

const char* kTag = "Texture2D";

Texture2D* adopt(Texture2D* texture) {
    texture->autorelease();
    return texture;
}

// Pictures may be decoded off the main thread.
std::atomic<std::uint64_t> g_nextSerial{1};

}  // namespace

Texture2D::Texture2D() : m_serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

Texture2D* Texture2D::createWithImageData(const std::string& bytes, const std::string& debugName) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!decoded) {
        ENGINE_LOGE(kTag, "cannot decode \"%s\": %s", debugName.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        ENGINE_LOGE(kTag, "cannot convert \"%s\": %s", debugName.c_str(), SDL_GetError());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->m_surface = rgba;
    texture->m_width = rgba->w;
    texture->m_height = rgba->h;
    return adopt(texture);
}

Texture2D* Texture2D::createWithRGBA(const uint8_t* pixels, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        ENGINE_LOGE(kTag, "cannot allocate %dx%d: %s", width, height, SDL_GetError());
        return nullptr;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, pixels + y * width * 4,
                    static_cast<size_t>(width) * 4);
    auto* texture = new Texture2D();
    texture->m_surface = surface;
    texture->m_width = width;
    texture->m_height = height;
    return adopt(texture);
}

Texture2D::~Texture2D() {
    if (m_rendererTexture && m_destroyRendererTexture) m_destroyRendererTexture(m_rendererTexture);
    if (m_surface) SDL_FreeSurface(m_surface);
}

void Texture2D::releasePixels() {
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = nullptr;
}

Color4B Texture2D::pixelAt(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Texture2D::setRendererTexture(const void* renderer, void* texture, void (*destroy)(void*)) {
    if (m_rendererTexture && m_destroyRendererTexture) m_destroyRendererTexture(m_rendererTexture);
    m_owner = renderer;
    m_rendererTexture = texture;
    m_destroyRendererTexture = destroy;
}

}  // namespace engine
