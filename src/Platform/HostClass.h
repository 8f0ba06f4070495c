#pragma once
// The Java host class whose static methods we call and whose natives we implement. The build may set
// another one (GLINTFALL_HOST_CLASS in CMake); the natives' C names follow it.
#ifndef GLINTFALL_HOST_CLASS
#define GLINTFALL_HOST_CLASS "org/glintfall/GameHost"
// The class name as JNI writes it in a native's symbol: "/" becomes "_", "_" becomes "_1".
#define GLINTFALL_HOST_CLASS_MANGLED org_glintfall_GameHost
#endif

constexpr const char* kHostClassName = GLINTFALL_HOST_CLASS;

// The host's renderer class, whose native tells the library that the drawing surface is ready. A
// setting like the host class (GLINTFALL_RENDERER_CLASS_MANGLED).
#ifndef GLINTFALL_RENDERER_CLASS_MANGLED
#define GLINTFALL_RENDERER_CLASS_MANGLED org_glintfall_GameRenderer
#endif
