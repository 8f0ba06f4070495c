#pragma once
// The server's log: one line a message on standard error, with a level letter and a tag. Queries are
// never logged: they carry player identifiers.
#include <cstdarg>

namespace rank {

enum class LogLevel { Info, Warning, Error };

void logLine(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace rank

#define RANK_LOGI(tag, ...) ::rank::logLine(::rank::LogLevel::Info, tag, __VA_ARGS__)
#define RANK_LOGW(tag, ...) ::rank::logLine(::rank::LogLevel::Warning, tag, __VA_ARGS__)
#define RANK_LOGE(tag, ...) ::rank::logLine(::rank::LogLevel::Error, tag, __VA_ARGS__)
