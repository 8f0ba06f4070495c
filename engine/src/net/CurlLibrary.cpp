#include "net/CurlLibrary.h"

#include <memory>
#include <mutex>
#include <string>

#include "base/SharedLibrary.h"
#include "engine/base/Log.h"

// engine/CMakeLists.txt names the file its headers belong to; a tree that compiles these sources on
// its own gets the ABI Debian ships.
#ifndef GLINTFALL_CURL_SONAME
#define GLINTFALL_CURL_SONAME "libcurl.so.4"
#endif

namespace engine {

namespace {

constexpr const char* kTag = "HttpClient";

// The library stays open for the process: handles and the global state live in it.
std::unique_ptr<SharedLibrary>& openedLibrary() {
    static auto* library = new std::unique_ptr<SharedLibrary>;
    return *library;
}

bool load(CurlLibrary& api) {
    std::string error;
    std::unique_ptr<SharedLibrary> library = SharedLibrary::open(CurlLibrary::soname(), error);
    CURLcode (*globalInit)(long) = nullptr;
    bool bound = library && bindSymbol(*library, "curl_global_init", globalInit, error) &&
                 bindSymbol(*library, "curl_easy_init", api.easyInit, error) &&
                 bindSymbol(*library, "curl_easy_setopt", api.easySetopt, error) &&
                 bindSymbol(*library, "curl_easy_perform", api.easyPerform, error) &&
                 bindSymbol(*library, "curl_easy_getinfo", api.easyGetinfo, error) &&
                 bindSymbol(*library, "curl_easy_cleanup", api.easyCleanup, error) &&
                 bindSymbol(*library, "curl_easy_strerror", api.easyStrerror, error);
    if (!bound) {
        ENGINE_LOGE(kTag, "cannot load %s (%s): HTTP requests fail", CurlLibrary::soname(), error.c_str());
        return false;
    }
    if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        ENGINE_LOGE(kTag, "%s did not initialise (code %d): HTTP requests fail", CurlLibrary::soname(),
                    static_cast<int>(code));
        return false;
    }
    openedLibrary() = std::move(library);
    return true;
}

}  // namespace

const char* CurlLibrary::soname() {
    return GLINTFALL_CURL_SONAME;
}

const CurlLibrary* CurlLibrary::get() {
    static CurlLibrary api{};
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] { loaded = load(api); });
    return loaded ? &api : nullptr;
}

}  // namespace engine
