// The native side of the Java host class: the load hook and the seven callbacks, under the C names
// the VM looks for (Java_<class path>_<method>), and purchaseFailed, which came later and is bound at
// load only where the host class declares it. The renderer's and the view's natives are in
// SurfaceNatives.cpp. Each converts its arguments and forwards to HostCallbacks, where the desktop
// host lands too.
#include "Natives/GameHostNatives.h"

#include <jni.h>

#include <string>

#include "Natives/NativeBinding.h"
#include "Natives/SurfaceNatives.h"
#include "Platform/Communication.h"
#include "Platform/HostCallbacks.h"
#include "Platform/HostClass.h"
#include "Platform/JniHostUpcalls.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

#define GLINTFALL_NATIVE_NAME(mangledClass, method) Java_##mangledClass##_##method
#define GLINTFALL_NATIVE(mangledClass, method) GLINTFALL_NATIVE_NAME(mangledClass, method)
#define HOST_NATIVE(method) GLINTFALL_NATIVE(GLINTFALL_HOST_CLASS_MANGLED, method)

namespace {

// Upcalls from now on go to the host class; kept for the life of the process, as the VM is.
JniHostUpcalls g_upcalls{kHostClassName};

// Not exported: a host class that declares it has it bound by the load hook, and one that does not
// keeps the seven exported natives it has always had.
void JNICALL purchaseFailed(JNIEnv* env, jclass, jstring productKey) {
    // A key that cannot be read answers for no purchase: the one in flight waits for its time-out.
    std::string key;
    engine::JniHelper::toString(env, productKey, key);
    HostCallbacks::purchaseFailed(key);
}

}  // namespace

int GameHostNatives::registerOptional(JNIEnv* env, const char* className) {
    const JNINativeMethod failed = {const_cast<char*>("purchaseFailed"),
                                    const_cast<char*>("(Ljava/lang/String;)V"),
                                    reinterpret_cast<void*>(&purchaseFailed)};
    return NativeBinding::bindIfDeclared(
        env, HostCallbacks::kTag, className, failed,
        "a cancelled or failed purchase holds the coin shop until the wait for the store ends");
}

extern "C" {

// The VM calls this on the thread that loads the library, whose class loader sees the host's classes:
// the host class and its methods are resolved here, once.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    JNIEnv* env = engine::JniHelper::getEnv();
    if (env == nullptr) return JNI_ERR;
    if (engine::JniHelper::registerClass(env, kHostClassName)) {
        int found = g_upcalls.resolveAll();
        const int expected = static_cast<int>(sizeof HostMethods::kAll / sizeof HostMethods::kAll[0]);
        if (found < expected) {
            ENGINE_LOGW(HostCallbacks::kTag, "the host class %s has %d of the %d methods the game calls",
                        kHostClassName, found, expected);
        }
    }
    Communication::setHost(&g_upcalls);
    GameHostNatives::registerOptional(env, kHostClassName);
    SurfaceNatives::registerAll(env);
    return engine::JniHelper::kVersion;
}

JNIEXPORT void JNICALL HOST_NATIVE(JNIInit)(JNIEnv*, jclass) {
    HostCallbacks::JNIInit();
}

JNIEXPORT void JNICALL HOST_NATIVE(gotItem)(JNIEnv* env, jclass, jstring productKey) {
    // A key that cannot be read matches no pack: the purchase is still reported, with 0 coins.
    std::string key;
    engine::JniHelper::toString(env, productKey, key);
    HostCallbacks::gotItem(key);
}

JNIEXPORT void JNICALL HOST_NATIVE(finishFirstLogin)(JNIEnv*, jclass) {
    HostCallbacks::finishFirstLogin();
}

JNIEXPORT void JNICALL HOST_NATIVE(updateRankInfo)(JNIEnv*, jclass) {
    HostCallbacks::updateRankInfo();
}

JNIEXPORT void JNICALL HOST_NATIVE(finishPostHighestScore)(JNIEnv*, jclass) {
    HostCallbacks::finishPostHighestScore();
}

JNIEXPORT void JNICALL HOST_NATIVE(savegetMacAddress)(JNIEnv* env, jclass, jstring address) {
    std::string text;
    if (!engine::JniHelper::toString(env, address, text)) {
        ENGINE_LOGW(HostCallbacks::kTag, "savegetMacAddress: no readable address; nothing stored");
        return;
    }
    HostCallbacks::savegetMacAddress(text);
}

JNIEXPORT void JNICALL HOST_NATIVE(addMoney)(JNIEnv*, jclass, jint coins) {
    HostCallbacks::addMoney(static_cast<int>(coins));
}

}  // extern "C"
