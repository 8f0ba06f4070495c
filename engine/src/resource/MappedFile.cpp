/*
 * Maps a whole regular file read-only and hands it out as an owning object whose destructor unmaps
 * it. The atomic counter rises with each successful open and falls with each destruction, so it
 * can be read from another thread.
 */
#include "resource/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::atomic<std::size_t> g_live{0};

}  // namespace

std::unique_ptr<MappedFile> MappedFile::open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // mmap rejects a length of 0, so an empty file is turned down here with a message of its own.
    if (!S_ISREG(info.st_mode) || info.st_size <= 0) {
        error = "not a regular file, or empty";
        ::close(fd);
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // Saved now because close may overwrite errno before the result is checked.
    const int mapError = errno;
    // The mapping keeps the file's pages; the descriptor is not needed past this point.
    ::close(fd);
    if (data == MAP_FAILED) {
        error = std::strerror(mapError);
        return nullptr;
    }
    ++g_live;
    return std::unique_ptr<MappedFile>(new MappedFile(static_cast<const unsigned char*>(data), size));
}

MappedFile::~MappedFile() {
    munmap(const_cast<unsigned char*>(m_data), m_size);
    --g_live;
}

std::size_t MappedFile::liveCount() {
    return g_live.load();
}

}  // namespace engine
