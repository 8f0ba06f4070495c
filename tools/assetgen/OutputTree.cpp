#include "OutputTree.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace assetgen {

namespace fs = std::filesystem;

static cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string encodePng(const Surface& surface) {
    std::string bytes;
    cairo_surface_flush(surface.get());
    cairo_surface_write_to_png_stream(surface.get(), appendBytes, &bytes);
    return bytes;
}

bool OutputTree::write(const std::string& relative, const std::string& bytes) {
    fs::path path = fs::path(m_root) / relative;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", path.parent_path().c_str(),
                     ec.message().c_str());
        return false;
    }
    m_written.push_back(relative);
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", tmp.c_str());
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot replace %s: %s\n", path.c_str(), ec.message().c_str());
        return false;
    }
    ++m_changed;
    return true;
}

bool OutputTree::writePng(const std::string& relative, const Surface& surface) {
    return write(relative, encodePng(surface));
}

}  // namespace assetgen
