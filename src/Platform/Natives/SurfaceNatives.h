#pragma once
// The renderer's and the view's natives, bound by name when the library loads.
#include <jni.h>

class SurfaceNatives {
public:
    // Registers the natives with the configured renderer and view classes (RegisterNatives). Returns
    // how many were bound; a class the host lacks is logged and skipped, and so is nativeSetRankServer
    // when the renderer class does not declare it.
    static int registerAll(JNIEnv* env);
};
