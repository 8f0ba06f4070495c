#include "Shell/LanguageOverlay.h"

#include <vector>

#include "Shell/VelLanguageMan.h"
#include "engine/resource/FileUtils.h"

namespace {

const std::string kOverlayFolder = "lang/";

// The overlays this class put on the path, so that a relaunch in another language takes them off
// again and never mistakes an asset root for one.
std::vector<std::string>& placedOverlays() {
    static std::vector<std::string> placed;
    return placed;
}

bool isPlaced(const std::string& path) {
    for (const std::string& placed : placedOverlays())
        if (placed == path) return true;
    return false;
}

std::string overlayOf(const std::string& root, const std::string& code) {
    std::string base = root.empty() || root.back() == '/' ? root : root + "/";
    return base + kOverlayFolder + code;
}

}  // namespace

std::string LanguageOverlay::codeFor(int language) {
    return language == VelLanguageMan::LANG_JAPANESE ? "jp" : "";
}

void LanguageOverlay::apply(const std::string& code) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths;
    std::vector<std::string> placed;
    for (const std::string& root : files->getSearchPaths()) {
        if (isPlaced(root)) continue;
        if (!code.empty()) {
            placed.push_back(overlayOf(root, code));
            paths.push_back(placed.back());
        }
        paths.push_back(root);
    }
    placedOverlays() = placed;
    files->setSearchPaths(paths);
}
