#pragma once
// The renderer's and the view's natives, bound by name when the library loads.
#include <jni.h>

class SurfaceNatives {
public:
    // Registers the natives with the configured renderer and view classes (RegisterNatives). Returns
    // how many were bound; a class the host lacks is logged and skipped, and so are nativeSetRankServer
    // and nativeSurfaceReady when the renderer class does not declare them.
    static int registerAll(JNIEnv* env);
};
