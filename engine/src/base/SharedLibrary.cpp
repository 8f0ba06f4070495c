/*
 * Wraps the dynamic loader so that a library's handle is owned by an object and failures come back
 * as text.
 */
#include "base/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

std::unique_ptr<SharedLibrary> SharedLibrary::open(const std::string& soname, std::string& error) {
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() may return null, which must not be assigned to a string.
        const char* why = dlerror();
        error = why ? why : "dlopen failed";
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, soname));
}

bool SharedLibrary::isLoaded(const std::string& soname) {
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);  // RTLD_NOLOAD counted a reference; the library stays as it was
    return true;
}

SharedLibrary::~SharedLibrary() {
    // Addresses obtained from symbol() must not be used after this, as the library may be
    // unloaded.
    dlclose(m_handle);
}

void* SharedLibrary::symbol(const char* name, std::string& error) const {
    dlerror();
    void* address = dlsym(m_handle, name);
    if (!address) error = m_soname + " has no " + name;
    return address;
}

}  // namespace engine
