#pragma once
// A shared library opened when a feature first needs it, rather than linked into the program: what
// only some paths use (the HTTP stack, a digest) then costs nothing at launch. A missing library fails
// that feature alone, with one clear log line by its user.
#include <memory>
#include <string>

namespace engine {

class SharedLibrary {
public:
    // Opens `soname` (dlopen, symbols bound now and kept local); null with `error` set when it is not
    // installed or does not load.
    static std::unique_ptr<SharedLibrary> open(const std::string& soname, std::string& error);
    // Whether `soname` is in the process already, by whatever means; loads nothing.
    static bool isLoaded(const std::string& soname);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of `name`, or null with `error` naming the symbol.
    void* symbol(const char* name, std::string& error) const;
    const std::string& soname() const { return m_soname; }

private:
    SharedLibrary(void* handle, std::string soname) : m_handle(handle), m_soname(std::move(soname)) {}

    void* m_handle;
    std::string m_soname;
};

// Fills a function pointer from `library`; false (with `error`) when the symbol is missing.
template <typename Function>
bool bindSymbol(const SharedLibrary& library, const char* name, Function& out, std::string& error) {
    out = reinterpret_cast<Function>(library.symbol(name, error));
    return out != nullptr;
}

}  // namespace engine
