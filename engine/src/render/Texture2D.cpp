#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace engine {
namespace {

const char* kTag = "Texture2D";

Texture2D* adopt(Texture2D* texture) {
    texture->autorelease();
    return texture;
}

// The size a PNG or JPEG header claims, read without decoding; false when the bytes are neither, or a
// JPEG whose frame header the walk does not reach.
bool claimedSize(const std::string& bytes, long& width, long& height) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    auto be32 = [&](size_t i) {
        return (long(at(i)) << 24) | (long(at(i + 1)) << 16) | (long(at(i + 2)) << 8) | long(at(i + 3));
    };
    if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        width = be32(16);
        height = be32(20);
        return true;
    }
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8) return false;
    // JPEG: walk the marker segments to the first start-of-frame, as libjpeg reads them: stray bytes
    // before a marker are skipped, and so are fill bytes and the markers that carry no length.
    for (size_t i = 2; i + 9 < bytes.size();) {
        if (at(i) != 0xFF) {
            ++i;
            continue;
        }
        unsigned marker = at(i + 1);
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            i += 2;
            continue;
        }
        size_t length = (size_t(at(i + 2)) << 8) | at(i + 3);
        bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            height = (long(at(i + 5)) << 8) | at(i + 6);
            width = (long(at(i + 7)) << 8) | at(i + 8);
            return true;
        }
        // libjpeg reads a length below 2 as an empty segment and goes on behind the length bytes.
        i += 2 + (length < 2 ? 2 : length);
    }
    return false;
}

enum class Format { Png, Jpeg, Other };

Format formatOf(const std::string& bytes) {
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return Format::Png;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8)
        return Format::Jpeg;
    return Format::Other;
}

// Every chunk lies inside the bytes, up to and including IEND. SDL_image ignores a read that comes up
// short, and libpng then reads on from its stale buffer: behind a chunk that claims more than the file
// holds it may read the same chunk header for ever.
bool pngEndsWithinBytes(const std::string& bytes) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (size_t chunk = 8; bytes.size() - chunk >= 12;) {
        const size_t length = (size_t(at(chunk)) << 24) | (size_t(at(chunk + 1)) << 16) |
                              (size_t(at(chunk + 2)) << 8) | size_t(at(chunk + 3));
        if (length > bytes.size() - chunk - 12) return false;
        if (bytes.compare(chunk + 4, 4, "IEND") == 0) return true;
        chunk += 12 + length;
    }
    return false;
}

// Pictures may be decoded off the main thread.
std::atomic<std::uint64_t> g_nextSerial{1};

// RGBA pixels from encoded bytes, or null (logged). Only PNG and JPEG reach a decoder: SDL_image would
// read a dozen other formats whose sizes no header check of ours bounds.
SDL_Surface* decode(const std::string& bytes, const std::string& debugName) {
    const Format format = formatOf(bytes);
    if (format == Format::Other) {
        ENGINE_LOGE(kTag, "refused \"%s\": it is neither PNG nor JPEG", debugName.c_str());
        return nullptr;
    }
    long claimedWidth = 0, claimedHeight = 0;
    const bool claimed = claimedSize(bytes, claimedWidth, claimedHeight);
    // libjpeg would go on looking where the walk gave up, and size its buffers by what it finds there.
    if (format == Format::Jpeg && !claimed) {
        ENGINE_LOGE(kTag, "refused \"%s\": no JPEG frame header before the data ends", debugName.c_str());
        return nullptr;
    }
    if (claimed && (claimedWidth > Texture2D::kMaxSide || claimedHeight > Texture2D::kMaxSide)) {
        ENGINE_LOGE(kTag, "refused \"%s\": it claims %ld x %ld pixels, more than %d a side",
                    debugName.c_str(), claimedWidth, claimedHeight, Texture2D::kMaxSide);
        return nullptr;
    }
    if (format == Format::Png && !pngEndsWithinBytes(bytes)) {
        ENGINE_LOGE(kTag, "refused \"%s\": the PNG runs past its end (truncated or damaged)",
                    debugName.c_str());
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = nullptr;
    if (stream) {
        decoded = format == Format::Png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream);
        SDL_RWclose(stream);
    }
    if (!decoded) {
        ENGINE_LOGE(kTag, "cannot decode \"%s\": %s", debugName.c_str(), IMG_GetError());
        return nullptr;
    }
    // The walk and the decoder may still part ways on a damaged file: what the decoder made is judged too.
    if (decoded->w > Texture2D::kMaxSide || decoded->h > Texture2D::kMaxSide) {
        ENGINE_LOGE(kTag, "refused \"%s\": it decoded to %d x %d pixels, more than %d a side",
                    debugName.c_str(), decoded->w, decoded->h, Texture2D::kMaxSide);
        SDL_FreeSurface(decoded);
        return nullptr;
    }
    // A PNG with alpha decodes to RGBA already: a converted copy would only cost its size once more
    // and a pass over every pixel.
    if (decoded->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_HasColorKey(decoded) &&
        !SDL_HasSurfaceRLE(decoded))
        return decoded;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) ENGINE_LOGE(kTag, "cannot convert \"%s\": %s", debugName.c_str(), SDL_GetError());
    return rgba;
}

}  // namespace

Texture2D::Texture2D() : m_serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

Texture2D* Texture2D::createWithImageData(const std::string& bytes, const std::string& debugName) {
    SDL_Surface* rgba = decode(bytes, debugName);
    if (!rgba) return nullptr;
    auto* texture = new Texture2D();
    texture->m_surface = rgba;
    texture->m_width = rgba->w;
    texture->m_height = rgba->h;
    return adopt(texture);
}

Texture2D* Texture2D::createDeferred(const std::string& bytes, const std::string& relativeName) {
    long width = 0, height = 0;
    if (!claimedSize(bytes, width, height) || width <= 0 || height <= 0) return nullptr;
    if (width > kMaxSide || height > kMaxSide) {
        ENGINE_LOGE(kTag, "refused \"%s\": it claims %ld x %ld pixels, more than %d a side",
                    relativeName.c_str(), width, height, kMaxSide);
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->m_width = static_cast<int>(width);
    texture->m_height = static_cast<int>(height);
    texture->m_sourceFile = relativeName;
    texture->m_deferred = true;
    return adopt(texture);
}

Texture2D* Texture2D::createWithRGBA(const uint8_t* pixels, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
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

bool Texture2D::reloadPixels() {
    if (m_surface) return true;
    // Said once: a picture that is drawn every frame must not fill the log.
    if (m_reloadFailed) return false;
    m_reloadFailed = true;
    std::string bytes;
    if (m_sourceFile.empty() || !FileUtils::getInstance()->getFileData(m_sourceFile, bytes)) {
        ENGINE_LOGE(kTag, "cannot read the pixels of \"%s\" again", m_sourceFile.c_str());
        return false;
    }
    SDL_Surface* rgba = decode(bytes, m_sourceFile);
    if (!rgba) return false;
    if (rgba->w != m_width || rgba->h != m_height) {
        // The frames cut from this picture assume its old size.
        ENGINE_LOGE(kTag, "\"%s\" changed size (%dx%d, was %dx%d); not used", m_sourceFile.c_str(), rgba->w,
                    rgba->h, m_width, m_height);
        SDL_FreeSurface(rgba);
        return false;
    }
    m_surface = rgba;
    m_deferred = false;
    m_reloadFailed = false;
    return true;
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
