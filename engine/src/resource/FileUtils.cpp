/*
 * Turns relative names into paths below a set of roots and reads the files found there. A lookup
 * first normalizes the name, which refuses absolute names, names with a NUL and names that climb
 * above their root. It then tries the host folder, for names on the host list, and after that the
 * search paths in order. Existence checks and reads share this lookup, so they agree on which file
 * a name means.
 */
#include "engine/resource/FileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

const char* const kTag = "FileUtils";

// Splits on '/', drops "" and ".", and resolves ".." against what came before. False when a ".."
// would climb above the root.
bool resolveComponents(const std::string& name, std::vector<std::string>& components) {
    components.clear();
    size_t start = 0;
    // With "a/../b", "a" is pushed, popped by "..", and "b" remains; "a/../../b" fails at the
    // second "..". When no slash is left, start becomes size() + 1, which ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (components.empty()) return false;
            components.pop_back();
        } else if (!part.empty() && part != ".") {
            components.push_back(std::move(part));
        }
        start = end + 1;
    }
    return true;
}

bool isAbsolute(const std::string& name) {
    return !name.empty() && name[0] == '/';
}

// stat follows symbolic links, so a link to a regular file counts; a folder does not.
bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string joinRoot(const std::string& root, const std::string& name) {
    if (root.empty()) return name;
    if (root.back() == '/') return root + name;
    return root + "/" + name;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths = paths;
}

void FileUtils::setHostFiles(const std::string& folder, const std::vector<std::string>& relativeNames) {
    m_hostFolder = folder;
    m_hostFiles.clear();
    for (const std::string& name : relativeNames) {
        // Stored in normalized form because fullPathForFilename compares its own normalized name
        // with these entries as plain text. Names that normalize to nothing are dropped.
        std::string normalized = normalizeName(name);
        if (!normalized.empty()) m_hostFiles.push_back(normalized);
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    // A path that is already listed moves instead of appearing twice. Paths are compared as text,
    // so "res" and "res/" count as two.
    auto existing = std::find(m_searchPaths.begin(), m_searchPaths.end(), path);
    if (existing != m_searchPaths.end()) m_searchPaths.erase(existing);
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), path);
    } else {
        m_searchPaths.push_back(path);
    }
}

bool FileUtils::isConfinedName(const std::string& relativeName) {
    if (relativeName.empty() || isAbsolute(relativeName)) return false;
    // The system calls take C strings and would stop at a NUL, opening a different name from the
    // one checked here.
    if (relativeName.find('\0') != std::string::npos) return false;
    std::vector<std::string> components;
    return resolveComponents(relativeName, components);
}

std::string FileUtils::normalizeName(const std::string& relativeName) {
    if (!isConfinedName(relativeName)) return "";
    std::vector<std::string> components;
    resolveComponents(relativeName, components);
    // "a//b/./c" becomes "a/b/c". A name such as "." or "a/.." passes the check but leaves no
    // components, so it ends up as "" just like a refused one.
    std::string normalized;
    for (const std::string& part : components) {
        if (!normalized.empty()) normalized += '/';
        normalized += part;
    }
    return normalized;
}

std::string FileUtils::fullPathForFilename(const std::string& relativeName) const {
    std::string name = normalizeName(relativeName);
    if (name.empty()) {
        // The name may come from a file the host wrote; print it without its NULs or its full length.
        std::string shown = relativeName.substr(0, 200);
        std::replace(shown.begin(), shown.end(), '\0', '?');
        ENGINE_LOGW(kTag, "refused file name \"%s\": it must be relative and stay inside its root",
                    shown.c_str());
        return "";
    }
    // A listed name that is missing from the host folder falls through to the search paths.
    if (!m_hostFolder.empty() &&
        std::find(m_hostFiles.begin(), m_hostFiles.end(), name) != m_hostFiles.end()) {
        std::string candidate = joinRoot(m_hostFolder, name);
        if (isRegularFile(candidate)) return candidate;
    }
    // With no root set, the working directory is the one root.
    if (m_searchPaths.empty()) return isRegularFile(name) ? name : "";
    for (const std::string& root : m_searchPaths) {
        std::string candidate = joinRoot(root, name);
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& relativeName) const {
    return !fullPathForFilename(relativeName).empty();
}

bool FileUtils::getFileData(const std::string& relativeName, std::string& out, size_t maxBytes) const {
    out.clear();
    std::string path = fullPathForFilename(relativeName);
    if (path.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ENGINE_LOGE(kTag, "cannot open %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    char buffer[64 * 1024];
    size_t count;
    // The smaller of the two sizes keeps the last read within maxBytes. A longer file yields its
    // first maxBytes bytes and still counts as read.
    while (out.size() < maxBytes &&
           (count = std::fread(buffer, 1, std::min(sizeof buffer, maxBytes - out.size()), file)) > 0)
        out.append(buffer, count);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before fclose.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        ENGINE_LOGE(kTag, "cannot read %s", path.c_str());
        out.clear();
        return false;
    }
    return true;
}

// Gives "" for a file that cannot be read as well as for an empty one; getFileData tells the two
// apart.
std::string FileUtils::getStringFromFile(const std::string& relativeName) const {
    std::string data;
    getFileData(relativeName, data);
    return data;
}

}  // namespace engine
