/*
 * Works out the list of asset folders from the program's own location. programDirectory() finds
 * that location, and find() takes the installed folder if it exists or else hands over to
 * readMarker(). After a failure the list is empty and the error text says why.
 */
#include "AssetRoots.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A missing or unreadable path counts as no folder; the error code overload keeps it from
// throwing.
bool isDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The path made absolute and tidy for the log and the search, without resolving its links.
std::string tidy(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal().string();
}

std::string trimmed(const std::string& line) {
    const char* space = " \t\r";
    const std::size_t first = line.find_first_not_of(space);
    if (first == std::string::npos) return std::string();
    // Carriage returns are trimmed too, so a marker with Windows line ends works.
    return line.substr(first, line.find_last_not_of(space) - first + 1);
}

}  // namespace

fs::path AssetRoots::programDirectory(const char* argv0) {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error && self.is_absolute()) return self.parent_path();
    // Without /proc: a program started by a path (not found through PATH) knows where it is.
    const std::string given = argv0 ? argv0 : "";
    // A bare name was looked up through PATH and says nothing about the folder.
    if (given.find('/') == std::string::npos) return fs::path();
    fs::path resolved = fs::weakly_canonical(fs::path(given), error);
    return error ? fs::path() : resolved.parent_path();
}

bool AssetRoots::find(const fs::path& programDir) {
    m_roots.clear();
    m_error.clear();
    if (programDir.empty()) {
        m_error = "the program cannot tell which folder it was started from";
        return false;
    }
    const fs::path installed = programDir / kInstalledRoot;
    if (isDirectory(installed)) {
        m_roots.push_back(tidy(installed));
        return true;
    }
    const fs::path marker = programDir / kMarkerFile;
    std::error_code error;
    if (fs::exists(marker, error)) return readMarker(programDir, marker);
    m_error = "neither " + tidy(installed) + " nor " + tidy(marker) + " exists";
    return false;
}

bool AssetRoots::readMarker(const fs::path& programDir, const fs::path& marker) {
    std::ifstream in(marker);
    if (!in) {
        m_error = tidy(marker) + " cannot be read";
        return false;
    }
    std::string line;
    // Counts blank and comment lines too, so the number in the message matches the file's own
    // lines.
    for (int number = 1; std::getline(in, line); ++number) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        // An absolute line replaces programDir altogether, as the path operator defines.
        const fs::path root = programDir / line;
        if (!isDirectory(root)) {
            m_error = tidy(marker) + ":" + std::to_string(number) + ": " + tidy(root) + " is not a folder";
            // Drops the folders already accepted, so a failed search leaves no partial list.
            m_roots.clear();
            return false;
        }
        m_roots.push_back(tidy(root));
    }
    if (m_roots.empty()) {
        m_error = tidy(marker) + " names no folder";
        return false;
    }
    return true;
}
