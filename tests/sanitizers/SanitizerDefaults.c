// The sanitizer settings of a sanitizer tree, built into each of its programs: a test, the desktop
// program started by a test's script and the asset generator run by the build are judged alike, whoever
// starts them. The environment's ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS and TSAN_OPTIONS are read
// after these and win.
#define GLINTFALL_VISIBLE __attribute__((visibility("default"), used))

#if defined(GLINTFALL_ASAN)
// intercept_tls_get_addr=0: up to LLVM 16 the runtime takes a dynamic TLS block whose address happens
// to end in the size of glibc 2.19's TLS header for such a header, and reads the words before it; the
// leak checker's tracer then dies on a wild address at exit ("Tracer caught signal 11"), now and then,
// in programs that load Mesa's driver.
GLINTFALL_VISIBLE const char* __asan_default_options(void) {
    return "detect_leaks=1:intercept_tls_get_addr=0";
}
GLINTFALL_VISIBLE const char* __lsan_default_options(void) {
    return "suppressions=" GLINTFALL_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
GLINTFALL_VISIBLE const char* __ubsan_default_options(void) {
    return "print_stacktrace=1:halt_on_error=1";
}
#endif

#if defined(GLINTFALL_TSAN)
GLINTFALL_VISIBLE const char* __tsan_default_options(void) {
    return "suppressions=" GLINTFALL_TSAN_SUPPRESSIONS ":second_deadlock_stack=1";
}
#endif

// Libraries stay mapped until the process ends. Mesa unloads its driver when a display is terminated
// and SDL its back-end libraries at SDL_Quit; what those keep only in their own globals would then be
// reported as leaks of "<unknown module>", which no suppression can name, and the reports of what
// they really leak would lose their module's name.
GLINTFALL_VISIBLE int dlclose(void* handle) {
    (void)handle;
    return 0;
}
