/*
 * Formats the message in a stack buffer before taking the lock, so the mutex is held only for the
 * write; text past 1023 characters is cut.
 */
#include "Log.h"

#include <cstdio>
#include <mutex>

namespace rank {

void logLine(LogLevel level, const char* tag, const char* format, ...) {
    static std::mutex mutex;
    const char letter = level == LogLevel::Info ? 'I' : level == LogLevel::Warning ? 'W' : 'E';
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "%c/%s: %s\n", letter, tag, message);
}

}  // namespace rank
