#include "engine/base/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

void assertionFailed(const char* condition, const char* message, const char* file, int line,
                     const char* function) {
    // A sink that asserts in its turn would come back here for ever.
    static std::atomic<bool> failing{false};
    if (failing.exchange(true)) std::abort();
    const char* const kTag = "Assert";
    char text[1024];
    std::snprintf(text, sizeof text, "assertion failed: %s:%d: %s: %s (%s)", file, line, function, message,
                  condition);
    // A host's or a test's sink sees the line as any other; the process is about to end, so standard
    // error (the system log on a phone) gets it too, where a crash's last words are looked for.
    if (LogSink sink = setLogSink({})) sink(LogLevel::Error, kTag, text);
    log(LogLevel::Error, kTag, "%s", text);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
