#pragma once
// What the fuzz targets share: a quiet log, a scratch folder for the readers that only read files, and
// the asset roots of this build.
//
// A fuzzer feeds millions of inputs and most are refused with a log line; the lines are dropped unless
// GLINTFALL_FUZZ_LOG is set, which is what one wants when replaying a single crashing input.
//
// Include it from the target's one source file only: it defines the leak check's suppressions.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/scene/LabelTTF.h"

// fontconfig parses its configuration once for the process and frees it only in FcFini, which nothing
// calls at exit; LeakSanitizer's check at exit would call that a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace fuzz {

inline void quietLog() {
    const char* wanted = std::getenv("GLINTFALL_FUZZ_LOG");
    if (wanted && *wanted) return;
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
}

// A folder of this process's own, removed when the process exits normally. It lives in /dev/shm when
// there is one: some targets write every input to a file there before the reader opens it.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        if (const char* tmp = std::getenv("GLINTFALL_FUZZ_TMP"); tmp && *tmp) base = tmp;
        std::string pattern = base + "/glintfall-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("glintfall fuzz: no scratch folder");
            std::abort();
        }
        static const std::string made = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return pattern;
    }();
    return folder;
}

// As the program does at its end, the labels' font faces are closed at exit. The first call makes the
// face cache, so that the handler registered after it runs before the cache is destroyed.
inline void closeFontsAtExit() {
    engine::LabelTTF::closeFonts();
    std::atexit([] { engine::LabelTTF::closeFonts(); });
}

// Writes `size` bytes to `path` (its folder made first). False when the file cannot be written; a
// target treats that as its own failure, never as the reader's.
inline bool writeFile(const std::string& path, const void* data, size_t size) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

inline bool writeFile(const std::string& path, const std::string& bytes) {
    return writeFile(path, bytes.data(), bytes.size());
}

// A broken harness must not look like a clean run.
[[noreturn]] inline void harnessFailure(const char* what) {
    std::fprintf(stderr, "glintfall fuzz harness: %s\n", what);
    std::abort();
}

inline std::string sourceAssets() {
    return GLINTFALL_FUZZ_SOURCE_ASSETS_DIR;
}
inline std::string generatedAssets() {
    return GLINTFALL_FUZZ_GENERATED_ASSETS_DIR;
}

}  // namespace fuzz
