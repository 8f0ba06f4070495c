/*
 * Formats log messages and passes them to an installed sink, or else to the platform's log. One
 * mutex covers both replacing the sink and writing, so messages from several threads do not mix.
 */
#include "engine/base/Log.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// Built on first use, so static initialisers elsewhere can already log.
std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
LogLevel g_minimumLevel = LogLevel::Debug;

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warn: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}

void log(LogLevel level, const char* tag, const char* format, ...) {
    if (level < g_minimumLevel) return;
    va_list args;
    va_start(args, format);
    // Measuring consumes an argument list, so it works on a copy and the original stays usable for
    // the real pass.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The extra byte is for the terminator: "42" has length 2 and needs room for 3.
    if (length > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(logMutex());
    if (currentSink()) {
        // The sink runs with the mutex held, so it must not call log() or setLogSink() itself.
        currentSink()(level, tag ? tag : "", message);
        return;
    }
#ifdef __ANDROID__
    // A phone's host reads the system log; the level maps onto its priorities.
    const int priority = level == LogLevel::Debug  ? ANDROID_LOG_DEBUG
                         : level == LogLevel::Info ? ANDROID_LOG_INFO
                         : level == LogLevel::Warn ? ANDROID_LOG_WARN
                                                   : ANDROID_LOG_ERROR;
    __android_log_write(priority, tag ? tag : "", message.c_str());
#else
    std::fprintf(stderr, "%s/%s: %s\n", logLevelName(level), tag ? tag : "", message.c_str());
#endif
}

// Returns the old sink so a caller can restore it; an empty one brings back the platform's log.
LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void setLogLevel(LogLevel minimum) {
    g_minimumLevel = minimum;
}

}  // namespace engine
