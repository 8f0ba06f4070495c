/*
 * Lets a test draw widgets without a window and read back what was drawn. A RecordingRenderer
 * handed to a node's visit appends one DrawCall per textured quad, in drawing order, and the test
 * then inspects that list. ScratchAssets works by lifetime: its constructor redirects file lookup,
 * its write methods fill the directory, and its destructor undoes both, so files have to be
 * written and loaded while the object lives.
 */
#pragma once
// Helpers shared by the widget suites: a renderer that records what is drawn, pictures made in memory
// or written to a scratch directory, and a search path that is put back after each test.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/resource/FileUtils.h"

namespace widgets_test {

// The texture pointer is borrowed, so follow it only while the texture lives. The min and max
// methods look at all four corners, which gives the bounding box even of a turned or mirrored
// quad.
struct DrawCall {
    engine::Texture2D* texture;
    engine::Rect source;
    engine::Quad quad;
    engine::Color4B tint;

    float minX() const { return std::min({quad.bl.x, quad.br.x, quad.tl.x, quad.tr.x}); }
    float maxX() const { return std::max({quad.bl.x, quad.br.x, quad.tl.x, quad.tr.x}); }
    float minY() const { return std::min({quad.bl.y, quad.br.y, quad.tl.y, quad.tr.y}); }
    float maxY() const { return std::max({quad.bl.y, quad.br.y, quad.tl.y, quad.tr.y}); }
};

class RecordingRenderer : public engine::Renderer {
public:
    std::vector<DrawCall> calls;

    void setViewport(float, float, float) override {}
    engine::Size getOutputSizeInPixels() const override { return engine::Size(640, 960); }
    // Drops the earlier calls, so after several frames the list holds what was drawn since the
    // last clear.
    void clear(engine::Color4B) override { calls.clear(); }
    void drawTexture(engine::Texture2D& texture, const engine::Rect& source, const engine::Quad& quad,
                     engine::Color4B tint) override {
        calls.push_back({&texture, source, quad, tint});
    }
    // Solid fills and clips leave no record: the list counts textured quads alone, and a clip does
    // not trim them.
    void drawSolid(const engine::Quad&, engine::Color4B) override {}
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    void present() override {}
    bool saveScreenshot(const std::string&) override { return false; }
    engine::Color4B readPixel(int, int) override { return {}; }
};

// A texture of one colour.
inline engine::Texture2D* solidTexture(int width, int height, engine::Color4B color = {255, 255, 255, 255}) {
    // Four bytes per pixel, so 9 × 9 takes 324; the cast makes the product a size_t instead of an
    // int.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = color.r, pixels[i + 1] = color.g, pixels[i + 2] = color.b, pixels[i + 3] = color.a;
    }
    return engine::Texture2D::createWithRGBA(pixels.data(), width, height);
}

// A fresh scratch directory put first on the search path; both are undone when it goes.
class ScratchAssets {
public:
    ScratchAssets() : m_saved(engine::FileUtils::getInstance()->getSearchPaths()) {
        // The process id keeps test programs running side by side apart; the counter separates
        // objects within one process.
        static int counter = 0;
        m_root = std::filesystem::temp_directory_path() /
                 ("widgets-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_root);
        std::vector<std::string> paths{m_root.string()};
        paths.insert(paths.end(), m_saved.begin(), m_saved.end());
        engine::FileUtils::getInstance()->setSearchPaths(paths);
    }
    ~ScratchAssets() {
        engine::FileUtils::getInstance()->setSearchPaths(m_saved);
        // With an error_code, filesystem errors are reported instead of thrown; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    const std::filesystem::path& root() const { return m_root; }

    void writeText(const std::string& name, const std::string& text) const {
        std::filesystem::path path = m_root / name;
        std::filesystem::create_directories(path.parent_path());
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    void writePng(const std::string& name, int width, int height) const {
        std::filesystem::path path = m_root / name;
        std::filesystem::create_directories(path.parent_path());
        // RGBA32 names the byte order R, G, B, A on machines of either endianness.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
    }

private:
    std::vector<std::string> m_saved;
    std::filesystem::path m_root;
};

}  // namespace widgets_test
