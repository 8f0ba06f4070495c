#include "Natives/NativeBinding.h"

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

int NativeBinding::bindIfDeclared(JNIEnv* env, const char* tag, const char* className,
                                  const JNINativeMethod& method, const char* without) {
    jclass found = env->FindClass(className);
    if (!found) {
        env->ExceptionClear();  // the class's other natives have told of it
        return 0;
    }
    int bound = 0;
    if (env->GetStaticMethodID(found, method.name, method.signature) == nullptr) {
        env->ExceptionClear();  // NoSuchMethodError: an older host's expected answer
        ENGINE_LOGI(tag, "%s declares no %s; %s", className, method.name, without);
    } else if (env->RegisterNatives(found, &method, 1) == JNI_OK) {
        bound = 1;
    } else {
        engine::JniHelper::clearException(env, "registering natives");
        ENGINE_LOGE(tag, "%s.%s could not be registered", className, method.name);
    }
    env->DeleteLocalRef(found);
    return bound;
}
