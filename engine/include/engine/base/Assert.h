#pragma once
// A programmer's mistake (a call its caller was not allowed to make, a state the code cannot be in) stops
// the program where it is found, saying what was forgotten. It is live in every build, whatever NDEBUG
// says: a mistake let through in a release build turns up later as a wrong score or a crash far from its
// cause. Bad data never asserts: it is logged once with its tag and gets its safe default.
//
//     ENGINE_ASSERT(board, "the go timeline ended with no board on screen");
//
// The message is a string literal; the condition is evaluated once.

namespace engine {

// Logs the message, the condition, the file, the line and the function at error level under the tag
// "Assert" (to the sink when one is set, and to standard error or the system log either way), then
// aborts. Not for calling by hand: ENGINE_ASSERT passes where it stands.
[[noreturn]] void assertionFailed(const char* condition, const char* message, const char* file, int line,
                                  const char* function);

}  // namespace engine

#if defined(__GNUC__)
#define ENGINE_ASSERT_LIKELY(condition) __builtin_expect(static_cast<bool>(condition), 1)
#else
#define ENGINE_ASSERT_LIKELY(condition) static_cast<bool>(condition)
#endif

#define ENGINE_ASSERT(condition, message) \
    (ENGINE_ASSERT_LIKELY(condition)      \
         ? static_cast<void>(0)           \
         : ::engine::assertionFailed(#condition, message, __FILE__, __LINE__, __func__))
