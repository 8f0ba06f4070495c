/*
 * Reads the frame as RGBA bytes into a buffer, then turns the rows over and repacks each pixel; on
 * failure the caller's vector stays as it was.
 */
#include "SurfacePixels.h"

#include <GLES2/gl2.h>

#include <cstddef>

bool readSurfacePixels(int width, int height, std::vector<std::uint32_t>& argb) {
    if (width <= 0 || height <= 0) return false;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // An error the game's last frame left pending is not this read's.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The alignment is context state: left at 8 with an odd width, it would pad the rows beyond
    // the buffer's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // GL's first row is the bottom one.
        const std::uint8_t* row = &rgba[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4];
        std::uint32_t* out = &argb[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + 4 * x;
            // Bytes 10 20 30 FF become 0xFF102030.
            out[x] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) |
                     std::uint32_t(p[2]);
        }
    }
    return true;
}
