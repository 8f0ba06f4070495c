/*
 * Puts bytes on disk under a root folder, comparing them with the existing file first and
 * replacing it through a temporary file; pictures are encoded and then take the same route.
 */
#include "OutputTree.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace assetgen {

namespace fs = std::filesystem;

bool OutputTree::write(const std::string& relative, const std::string& bytes) {
    fs::path path = fs::path(m_root) / relative;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", path.parent_path().c_str(),
                     ec.message().c_str());
        return false;
    }
    // Recorded before the comparison, so the list includes unchanged files and those whose writing
    // fails below, while m_changed counts completed replacements.
    m_written.push_back(relative);
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    fs::path tmp = path;
    // The temporary sits in the same folder so the rename stays on one file system; the old file
    // remains in place until then.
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
    std::string bytes = encodePng(surface);
    if (bytes.empty()) {
        std::fprintf(stderr, "assetgen: %s not written\n", relative.c_str());
        return false;
    }
    return write(relative, bytes);
}

}  // namespace assetgen
