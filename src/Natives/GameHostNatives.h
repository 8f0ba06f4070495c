#pragma once
// The host class's natives that are bound at load rather than exported (the seven callbacks are
// exported under the host class's C names).
#include <jni.h>

class GameHostNatives {
public:
    // Binds purchaseFailed(String) to `className` when that class declares it. Returns how many were
    // bound; an absent one is told in the log.
    static int registerOptional(JNIEnv* env, const char* className);
};
