#pragma once
// The generated-assets folder. Files are written only when their bytes change, so a rebuild leaves
// unchanged outputs (and whatever depends on their timestamps) alone.
#include <string>
#include <vector>

#include "Canvas.h"
#include "PngEncoder.h"

namespace assetgen {

class OutputTree {
public:
    explicit OutputTree(std::string root) : m_root(std::move(root)) {}

    // Writes `bytes` to root/relative, creating folders; false (and a message) on failure.
    bool write(const std::string& relative, const std::string& bytes);
    bool writePng(const std::string& relative, const Surface& surface);

    const std::string& root() const { return m_root; }
    // Every relative path written this run, in order.
    const std::vector<std::string>& written() const { return m_written; }
    int changedCount() const { return m_changed; }

private:
    std::string m_root;
    std::vector<std::string> m_written;
    int m_changed = 0;
};

}  // namespace assetgen
