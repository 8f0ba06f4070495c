#pragma once
// Finds and reads the files the game ships and the host writes. A relative name is looked up in each
// search path in order; the first root that has it wins. Names are confined to their roots: an
// absolute name, or one whose ".." would climb out of a root, is refused (logged, not found).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Roots, searched in order. A root may be absolute or relative to the working directory. With none
    // set, the working directory is the one root.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The files a host writes into its own folder (a rank list, say): these names, and only these,
    // are looked up there before the search paths, so that a stray file in the host's folder can never
    // replace one the game ships. An empty folder (the default) turns this off.
    void setHostFiles(const std::string& folder, const std::vector<std::string>& relativeNames);

    // The full path of the host's copy of `relativeName` if it is a host file the host wrote, else of
    // the first root holding it; "" when none does or the name is refused.
    std::string fullPathForFilename(const std::string& relativeName) const;
    bool isFileExist(const std::string& relativeName) const;
    // Reads the whole file into `out`, or its first `maxBytes`. False (and `out` emptied) when absent,
    // refused or unreadable.
    bool getFileData(const std::string& relativeName, std::string& out, size_t maxBytes = SIZE_MAX) const;
    // The same, giving "" on failure, for callers to whom an empty file and a missing one are alike.
    std::string getStringFromFile(const std::string& relativeName) const;

    // The directory the game may write into (the data directory); created on demand by its users.
    void setWritablePath(const std::string& path) { m_writablePath = path; }
    const std::string& getWritablePath() const { return m_writablePath; }

    // Whether `relativeName` stays inside its root: not absolute, no ".." above the top, no NUL.
    static bool isConfinedName(const std::string& relativeName);
    // The confined name with "." and inner ".." resolved and repeated slashes folded ("a/./b/../c" →
    // "a/c"), so that one file has one key in the caches; "" when the name is refused or empty.
    static std::string normalizeName(const std::string& relativeName);

private:
    std::vector<std::string> m_searchPaths;
    std::string m_hostFolder;
    std::vector<std::string> m_hostFiles;  // normalised
    std::string m_writablePath;
};

}  // namespace engine
