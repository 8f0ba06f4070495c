#pragma once
// Upcalls into the Java host class through the engine's JNI helper. Installed by JNI_OnLoad when a VM
// loads the library.
#include <string>
#include <utility>

#include "Platform/HostUpcalls.h"

class JniHostUpcalls : public HostUpcalls {
public:
    explicit JniHostUpcalls(std::string className) : m_className(std::move(className)) {}

    bool callStaticVoidMethod(const char* name, const char* signature, const HostArgument& argument) override;
    // Looks up every method the library calls, so that a host that lacks one says so at load. Returns
    // how many were found.
    int resolveAll();

private:
    std::string m_className;
};
