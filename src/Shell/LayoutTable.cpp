/*
 * Logs a failed member binding, giving the expected type's name in readable form where possible.
 */
#include "Shell/LayoutTable.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/base/Log.h"

namespace layout_binding {

void reportWrongKind(const char* file, const char* function, int line, const char* member,
                     const std::type_info& expected) {
    int status = 0;
    char* readable = abi::__cxa_demangle(expected.name(), nullptr, nullptr, &status);
    ENGINE_LOGE("Layout", "assertion failed: %s:%s:%d: member \"%s\" is not a %s; left unset", file, function,
                line, member, status == 0 && readable ? readable : expected.name());
    // The demangler allocates its result with malloc, so it is freed after the log line has used
    // it; freeing null does nothing.
    std::free(readable);
}

}  // namespace layout_binding
