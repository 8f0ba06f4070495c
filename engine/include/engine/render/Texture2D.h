#pragma once
// A picture in memory, drawable by the renderer. The pixels are decoded once (PNG or JPEG, whatever
// the file's extension) and kept; the renderer makes its own copy on first draw and keeps it with the
// texture. Works without a window.
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

struct SDL_Surface;

namespace engine {

class Texture2D : public Ref {
public:
    // The largest picture side we decode or make: a header that claims more is refused before a
    // byte of pixels is allocated (a 100000 × 100000 claim would ask for 40 GB).
    static constexpr int kMaxSide = 8192;

    // From encoded PNG or JPEG bytes; null when they do not decode, when the header claims a side of
    // more than kMaxSide pixels, when they are of any other format, or when a PNG runs past its end
    // (logged). `debugName` is for the log.
    static Texture2D* createWithImageData(const std::string& bytes, const std::string& debugName);
    // A picture whose pixels are decoded from `relativeName` only when a renderer first needs them: its
    // size comes from the header of `bytes`. Null (nothing logged) when the header tells no size (the
    // caller then decodes at once); null, logged, beyond kMaxSide.
    static Texture2D* createDeferred(const std::string& bytes, const std::string& relativeName);
    // From straight (not premultiplied) RGBA pixels, row after row from the top; null beyond kMaxSide.
    static Texture2D* createWithRGBA(const uint8_t* pixels, int width, int height);
    ~Texture2D() override;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    // Pixels and points are one to one.
    Size getContentSize() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    // Unique for the life of the process, never reused: a picture's pixels never change after it is
    // made, so two draws of the same serial show the same pixels (a freed texture's address may be
    // reused by the next one; its serial is not).
    std::uint64_t getSerial() const { return m_serial; }
    // RGBA of one pixel (x from the left, y from the top); for tests and hit checks.
    Color4B pixelAt(int x, int y) const;

    // Backend use: the decoded pixels, and the renderer's copy with the renderer that made it.
    SDL_Surface* surface() const { return m_surface; }
    // Drops the decoded pixels once a renderer holds its own copy (a window's renderer, which lives as
    // long as the program): the picture is then in memory once, not twice. pixelAt() reads nothing
    // afterwards, and no other renderer can take the picture.
    void releasePixels();
    // The asset a picture was decoded from (set by the texture cache); empty for pictures made in
    // memory (labels). A renderer that holds its own copy may drop the pixels of a picture that has a
    // file and decode them again from it when it has to upload anew (a lost GL context).
    void setSourceFile(const std::string& relativeName) { m_sourceFile = relativeName; }
    const std::string& getSourceFile() const { return m_sourceFile; }
    bool hasPixels() const { return m_surface != nullptr; }
    // Made by createDeferred and not decoded yet: preparing it ahead would cost what deferring saves.
    bool isDeferred() const { return m_deferred; }
    // Decodes the source file again into pixels the renderer can upload. False (logged the first time
    // only) when there is no source file or it no longer decodes to the same size.
    bool reloadPixels();
    void* rendererTexture(const void* renderer) const {
        return renderer == m_owner ? m_rendererTexture : nullptr;
    }
    void setRendererTexture(const void* renderer, void* texture, void (*destroy)(void*));

private:
    Texture2D();

    std::uint64_t m_serial;
    std::string m_sourceFile;
    bool m_deferred = false;
    bool m_reloadFailed = false;
    SDL_Surface* m_surface = nullptr;  // owned, ABGR8888 (RGBA bytes in memory)
    int m_width = 0;
    int m_height = 0;
    const void* m_owner = nullptr;
    void* m_rendererTexture = nullptr;
    void (*m_destroyRendererTexture)(void*) = nullptr;
};

}  // namespace engine
