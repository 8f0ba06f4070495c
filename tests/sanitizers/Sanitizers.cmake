# The sanitizer trees: GLINTFALL_SANITIZE (AddressSanitizer with leak checking, and
# UndefinedBehaviorSanitizer) or GLINTFALL_TSAN (ThreadSanitizer), each in a tree of its own.
# Included from the top-level CMakeLists.txt before any target, so that every target is instrumented
# and every program carries the tree's sanitizer settings (SanitizerDefaults.c).
if(GLINTFALL_SANITIZE AND GLINTFALL_TSAN)
  message(FATAL_ERROR "GLINTFALL_SANITIZE and GLINTFALL_TSAN cannot share a tree: configure two")
endif()
if(NOT GLINTFALL_SANITIZE AND NOT GLINTFALL_TSAN)
  return()
endif()

set(GLINTFALL_SANITIZER_DIR ${CMAKE_CURRENT_LIST_DIR})
if(GLINTFALL_SANITIZE)
  # Undefined behaviour stops the program at its first report: a test that ran on past it would pass.
  set(_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  set(_sanitizer_define GLINTFALL_ASAN)
else()
  set(_sanitizer_flags -fsanitize=thread)
  set(_sanitizer_define GLINTFALL_TSAN)
endif()
add_compile_options(${_sanitizer_flags} -fno-omit-frame-pointer)
add_link_options(${_sanitizer_flags})

add_library(glintfall_sanitizer_defaults OBJECT ${GLINTFALL_SANITIZER_DIR}/SanitizerDefaults.c)
target_compile_definitions(glintfall_sanitizer_defaults PRIVATE ${_sanitizer_define}
  GLINTFALL_LSAN_SUPPRESSIONS="${GLINTFALL_SANITIZER_DIR}/lsan.supp"
  GLINTFALL_TSAN_SUPPRESSIONS="${GLINTFALL_SANITIZER_DIR}/tsan.supp")
# Programs only: a library takes the settings of the program that loads it.
link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:glintfall_sanitizer_defaults>")

# A program built elsewhere (the Java VM) that loads our instrumented library needs the sanitizer's
# runtime loaded first and the settings in its environment. Tests that start such a program pass this
# to it: space-separated NAME=VALUE words, for `env`. AddressSanitizer only: clang 14's shared
# ThreadSanitizer runtime crashes whatever program it is preloaded into (its __cxa_atexit interceptor
# runs before the runtime is set up), so the TSan tree runs no such program.
if(NOT GLINTFALL_SANITIZE)
  return()
endif()
if(CMAKE_C_COMPILER_ID MATCHES "Clang")
  set(_runtimes libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so)
else()
  set(_runtimes libasan.so libubsan.so)
endif()
set(_preload "")
foreach(name ${_runtimes})
  execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=${name} OUTPUT_VARIABLE _path
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
    message(FATAL_ERROR "The sanitizer runtime ${name} is not installed beside ${CMAKE_C_COMPILER}")
  endif()
  list(APPEND _preload ${_path})
endforeach()
string(REPLACE ";" ":" _preload "${_preload}")
# The VM takes SIGSEGV for its own null checks and safepoints, so the sanitizer leaves that signal to
# it. The leak checker cannot stop the VM's threads to scan them (it dies in the attempt): the VM's
# process runs without it; the in-process VM of the JNI tests keeps it.
set(GLINTFALL_SANITIZED_HOST_ENV
    "LD_PRELOAD=${_preload} ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
