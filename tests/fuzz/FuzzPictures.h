#pragma once
// Pictures for the readers that name one (a frame list its atlas, a bitmap font its pages): the
// targets write plain PNGs of a known size under the names their seeds use, so that a mutated input
// still reaches the code past the picture's loading.
#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace fuzz {

// An opaque PNG of `width` × `height` at `path`; aborts when it cannot be written (the harness is
// broken then, not the reader).
inline void writePicture(const std::string& path, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) harnessFailure("cannot make a picture");
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 40, 120, 200, 255));
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) harnessFailure("cannot write a picture");
}

inline void writePictures(const std::string& folder, const std::vector<std::string>& names, int width,
                          int height) {
    for (const std::string& name : names) writePicture(folder + "/" + name, width, height);
}

}  // namespace fuzz
