#pragma once
// Binding natives that hosts written before them do not declare. RegisterNatives refuses a whole list
// for one method the class lacks, so such a native is bound alone, and only where its class declares
// it: an older host keeps everything it had, and the native's absence is only told in the log.
#include <jni.h>

class NativeBinding {
public:
    // Binds `method` to `className` when the class declares it as a static method. Returns 1 when
    // bound, 0 otherwise; an absent method is logged under `tag` at info level as
    // "<class> declares no <method>; <without>", a failed registration at error level. Leaves no
    // exception pending.
    static int bindIfDeclared(JNIEnv* env, const char* tag, const char* className,
                              const JNINativeMethod& method, const char* without);
};
