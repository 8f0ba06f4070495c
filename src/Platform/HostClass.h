#pragma once
// The Java host class whose static methods we call and whose natives we implement. The build may set
// another one (GLINTFALL_HOST_CLASS in CMake); the natives' C names follow it.
#ifndef GLINTFALL_HOST_CLASS
#define GLINTFALL_HOST_CLASS "org/glintfall/GameHost"
// The class name as JNI writes it in a native's symbol: "/" becomes "_", "_" becomes "_1".
#define GLINTFALL_HOST_CLASS_MANGLED org_glintfall_GameHost
#endif

constexpr const char* kHostClassName = GLINTFALL_HOST_CLASS;

// The host's renderer and view classes, whose natives carry the surface, the frames, the lifecycle,
// the touches and the keys. Settings like the host class (GLINTFALL_RENDERER_CLASS, GLINTFALL_VIEW_CLASS
// in CMake): the natives are registered for the configured names when the library loads, and exported
// under the default names' C symbols as well.
#ifndef GLINTFALL_RENDERER_CLASS
#define GLINTFALL_RENDERER_CLASS "org/glintfall/GameRenderer"
#endif
#ifndef GLINTFALL_VIEW_CLASS
#define GLINTFALL_VIEW_CLASS "org/glintfall/GameView"
#endif
#define GLINTFALL_RENDERER_CLASS_MANGLED org_glintfall_GameRenderer
#define GLINTFALL_VIEW_CLASS_MANGLED org_glintfall_GameView

constexpr const char* kRendererClassName = GLINTFALL_RENDERER_CLASS;
constexpr const char* kViewClassName = GLINTFALL_VIEW_CLASS;
