#pragma once
// The platform log: every line has a level and a tag. Lines go to standard error unless a sink is set;
// tests set a sink to read what was logged.
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& message)>;

// printf-style. Thread-safe: the host's callbacks log from the host's thread.
void log(LogLevel level, const char* tag, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// Replaces the sink; an empty function restores standard error. Returns the previous sink.
LogSink setLogSink(LogSink sink);
// Lines below this level are dropped (default Debug).
void setLogLevel(LogLevel minimum);
const char* logLevelName(LogLevel level);

}  // namespace engine

#define ENGINE_LOGD(tag, ...) ::engine::log(::engine::LogLevel::Debug, tag, __VA_ARGS__)
#define ENGINE_LOGI(tag, ...) ::engine::log(::engine::LogLevel::Info, tag, __VA_ARGS__)
#define ENGINE_LOGW(tag, ...) ::engine::log(::engine::LogLevel::Warn, tag, __VA_ARGS__)
#define ENGINE_LOGE(tag, ...) ::engine::log(::engine::LogLevel::Error, tag, __VA_ARGS__)
