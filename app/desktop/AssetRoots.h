#pragma once
// Where the program finds the game's assets, worked out from where the program itself is, so that no
// path of the machine that built it is compiled in and an installed tree still runs after a move:
//   - installed: PREFIX/share/glintfall beside the program's PREFIX/bin, holding the shipped and the
//     generated assets together;
//   - in its build tree: the folders named by the marker file the build writes beside the program
//     (kMarkerFile), one a line, relative to the program's folder, searched in that order. The marker
//     is never installed, so an installed program cannot reach back into a build tree.
// The installed layout wins: the marker is read only when share/glintfall is absent.
#include <filesystem>
#include <string>
#include <vector>

class AssetRoots {
public:
    static constexpr const char* kMarkerFile = "glintfall-assets.txt";
    static constexpr const char* kInstalledRoot = "../share/glintfall";

    // The folder of the running program: the kernel's link to it, else argv[0] when that names a path.
    // Empty when neither tells.
    static std::filesystem::path programDirectory(const char* argv0);

    // Looks for the assets of a program in programDir. False, with error() saying where it looked,
    // when neither layout is there or the marker names a folder that does not exist.
    bool find(const std::filesystem::path& programDir);

    // The folders to search, in order, once find() succeeded.
    const std::vector<std::string>& roots() const { return m_roots; }
    const std::string& error() const { return m_error; }

private:
    bool readMarker(const std::filesystem::path& programDir, const std::filesystem::path& marker);

    std::vector<std::string> m_roots;
    std::string m_error;
};
