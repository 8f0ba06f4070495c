#pragma once
// A whole file mapped read-only into memory. The pages are the page cache's own: reading them costs no
// system call and no copy, and only the pages touched count towards the process's memory (as file
// pages, which the kernel may drop and read again). The bytes stay valid while the object lives.
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class MappedFile {
public:
    // Null when the file cannot be opened or mapped, or is empty; `error` then says why.
    static std::unique_ptr<MappedFile> open(const std::string& path, std::string& error);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    // Files mapped now, process-wide; for tests and measurements.
    static std::size_t liveCount();

private:
    MappedFile(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    const unsigned char* m_data;
    std::size_t m_size;
};

}  // namespace engine
