// The natives of the host's renderer and view classes: the surface, the frames and the lifecycle on
// the renderer; touches and keys on the view. The host's GL thread calls them all (its UI thread
// queues input onto it). Each converts its arguments and forwards to the engine's host runtime.
//
// They are exported under the default classes' C names and registered with RegisterNatives for the
// configured names when the library loads, so a host whose classes live elsewhere needs no rebuild of
// their symbols. Natives added after the first hosts were written are bound one by one, only where the
// host's class declares them.
#include "Natives/SurfaceNatives.h"

#include <jni.h>

#include <string>
#include <vector>

#include "Dialogs/RankDialog.h"
#include "Natives/NativeBinding.h"
#include "Platform/HostClass.h"
#include "Platform/NetWorkData.h"
#include "Shell/SceneManager.h"
#include "Start/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/host/HostRuntime.h"
#include "engine/jni/JniHelper.h"

#define GLINTFALL_SURFACE_NATIVE_NAME(mangledClass, method) Java_##mangledClass##_##method
#define GLINTFALL_SURFACE_NATIVE(mangledClass, method) GLINTFALL_SURFACE_NATIVE_NAME(mangledClass, method)
#define RENDERER_NATIVE(method) GLINTFALL_SURFACE_NATIVE(GLINTFALL_RENDERER_CLASS_MANGLED, method)
#define VIEW_NATIVE(method) GLINTFALL_SURFACE_NATIVE(GLINTFALL_VIEW_CLASS_MANGLED, method)

namespace {

const char* const kTag = "SurfaceNatives";

using engine::HostRuntime;

// The game's launch, given to the engine as the library loads.
const bool g_launchRegistered = [] {
    // A launch after an ended game starts from an empty scene registry: the ended game's scenes are gone.
    auto makeApplication = [] {
        SceneManager::getInstance()->reset();
        return static_cast<engine::Application*>(new AppDelegate());
    };
    HostRuntime::setLaunch({makeApplication, {RankDialog::kRankListFile}});
    return true;
}();

// The touches of a move or cancel, or false (logged once) when the arrays do not line up.
bool readTouches(JNIEnv* env, const char* what, jintArray ids, jfloatArray xs, jfloatArray ys,
                 std::vector<HostRuntime::TouchPoint>& touches) {
    if (!ids || !xs || !ys) {
        HostRuntime::getInstance().warnOnce(what, "a null array; the touches are dropped");
        return false;
    }
    const jsize count = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) != count || env->GetArrayLength(ys) != count) {
        HostRuntime::getInstance().warnOnce(
            what, "ids and coordinates of different lengths; the touches are dropped");
        return false;
    }
    std::vector<jint> idValues(static_cast<size_t>(count));
    std::vector<jfloat> xValues(static_cast<size_t>(count)), yValues(static_cast<size_t>(count));
    env->GetIntArrayRegion(ids, 0, count, idValues.data());
    env->GetFloatArrayRegion(xs, 0, count, xValues.data());
    env->GetFloatArrayRegion(ys, 0, count, yValues.data());
    if (engine::JniHelper::clearException(env, what)) return false;
    touches.clear();
    for (jsize i = 0; i < count; ++i) touches.push_back({idValues[i], xValues[i], yValues[i]});
    return true;
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL RENDERER_NATIVE(nativeSetPaths)(JNIEnv* env, jclass, jstring assetDir,
                                                           jstring writableDir, jstring language) {
    std::string assets, writable, code;
    if (!engine::JniHelper::toString(env, assetDir, assets) ||
        !engine::JniHelper::toString(env, writableDir, writable)) {
        ENGINE_LOGE(kTag, "nativeSetPaths: a folder is null or unreadable; nothing changed");
        return JNI_FALSE;
    }
    engine::JniHelper::toString(env, language, code);  // none: the default language
    return HostRuntime::getInstance().setPaths(assets, writable, code) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL RENDERER_NATIVE(nativeSetRankServer)(JNIEnv* env, jclass, jstring baseAddress) {
    std::string address;
    if (!engine::JniHelper::toString(env, baseAddress, address)) {
        ENGINE_LOGE(kTag, "nativeSetRankServer: a null or unreadable address; nothing changed");
        return JNI_FALSE;
    }
    return NetWorkData::setRankServer(address) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeInit)(JNIEnv*, jclass, jint width, jint height) {
    HostRuntime::getInstance().surfaceCreated(width, height);
}

JNIEXPORT jboolean JNICALL RENDERER_NATIVE(nativeSurfaceReady)(JNIEnv*, jclass) {
    return HostRuntime::getInstance().surfaceReady() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeOnSurfaceChanged)(JNIEnv*, jclass, jint width, jint height) {
    HostRuntime::getInstance().surfaceChanged(width, height);
}

JNIEXPORT jboolean JNICALL RENDERER_NATIVE(nativeRender)(JNIEnv*, jclass) {
    return HostRuntime::getInstance().renderFrame() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeOnPause)(JNIEnv*, jclass) {
    HostRuntime::getInstance().pause();
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeOnResume)(JNIEnv*, jclass) {
    HostRuntime::getInstance().resume();
}

JNIEXPORT void JNICALL VIEW_NATIVE(nativeTouchesBegin)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    HostRuntime::getInstance().touchesBegin({id, x, y});
}

JNIEXPORT void JNICALL VIEW_NATIVE(nativeTouchesEnd)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    HostRuntime::getInstance().touchesEnd({id, x, y});
}

JNIEXPORT void JNICALL VIEW_NATIVE(nativeTouchesMove)(JNIEnv* env, jclass, jintArray ids, jfloatArray xs,
                                                      jfloatArray ys) {
    std::vector<HostRuntime::TouchPoint> touches;
    if (readTouches(env, "nativeTouchesMove", ids, xs, ys, touches))
        HostRuntime::getInstance().touchesMove(touches);
}

JNIEXPORT void JNICALL VIEW_NATIVE(nativeTouchesCancel)(JNIEnv* env, jclass, jintArray ids, jfloatArray xs,
                                                        jfloatArray ys) {
    std::vector<HostRuntime::TouchPoint> touches;
    if (readTouches(env, "nativeTouchesCancel", ids, xs, ys, touches))
        HostRuntime::getInstance().touchesCancel(touches);
}

JNIEXPORT jboolean JNICALL VIEW_NATIVE(nativeKeyDown)(JNIEnv*, jclass, jint keyCode) {
    return HostRuntime::getInstance().keyDown(keyCode) ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"

namespace {

template <typename Function>
void* native(Function function) {
    return reinterpret_cast<void*>(function);
}

// Binds `methods` to the class `className`; a class the host does not have is logged, not fatal (its
// natives may be reached through the exported names).
int bind(JNIEnv* env, const char* className, const JNINativeMethod* methods, int count) {
    jclass found = env->FindClass(className);
    if (!found) {
        engine::JniHelper::clearException(env, "finding a class for its natives");
        ENGINE_LOGW(kTag, "the host has no class %s; its natives are not registered", className);
        return 0;
    }
    jint result = env->RegisterNatives(found, methods, count);
    env->DeleteLocalRef(found);
    if (result != JNI_OK) {
        engine::JniHelper::clearException(env, "registering natives");
        ENGINE_LOGE(kTag, "the natives of %s could not be registered", className);
        return 0;
    }
    return count;
}

}  // namespace

int SurfaceNatives::registerAll(JNIEnv* env) {
    const JNINativeMethod renderer[] = {
        {const_cast<char*>("nativeSetPaths"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z"),
         native(&RENDERER_NATIVE(nativeSetPaths))},
        {const_cast<char*>("nativeInit"), const_cast<char*>("(II)V"), native(&RENDERER_NATIVE(nativeInit))},
        {const_cast<char*>("nativeOnSurfaceChanged"), const_cast<char*>("(II)V"),
         native(&RENDERER_NATIVE(nativeOnSurfaceChanged))},
        {const_cast<char*>("nativeRender"), const_cast<char*>("()Z"), native(&RENDERER_NATIVE(nativeRender))},
        {const_cast<char*>("nativeOnPause"), const_cast<char*>("()V"),
         native(&RENDERER_NATIVE(nativeOnPause))},
        {const_cast<char*>("nativeOnResume"), const_cast<char*>("()V"),
         native(&RENDERER_NATIVE(nativeOnResume))},
    };
    const JNINativeMethod view[] = {
        {const_cast<char*>("nativeTouchesBegin"), const_cast<char*>("(IFF)V"),
         native(&VIEW_NATIVE(nativeTouchesBegin))},
        {const_cast<char*>("nativeTouchesEnd"), const_cast<char*>("(IFF)V"),
         native(&VIEW_NATIVE(nativeTouchesEnd))},
        {const_cast<char*>("nativeTouchesMove"), const_cast<char*>("([I[F[F)V"),
         native(&VIEW_NATIVE(nativeTouchesMove))},
        {const_cast<char*>("nativeTouchesCancel"), const_cast<char*>("([I[F[F)V"),
         native(&VIEW_NATIVE(nativeTouchesCancel))},
        {const_cast<char*>("nativeKeyDown"), const_cast<char*>("(I)Z"), native(&VIEW_NATIVE(nativeKeyDown))},
    };
    const JNINativeMethod rankServer = {const_cast<char*>("nativeSetRankServer"),
                                        const_cast<char*>("(Ljava/lang/String;)Z"),
                                        native(&RENDERER_NATIVE(nativeSetRankServer))};
    const JNINativeMethod surfaceReady = {const_cast<char*>("nativeSurfaceReady"), const_cast<char*>("()Z"),
                                          native(&RENDERER_NATIVE(nativeSurfaceReady))};
    return bind(env, kRendererClassName, renderer, sizeof renderer / sizeof renderer[0]) +
           NativeBinding::bindIfDeclared(env, kTag, kRendererClassName, rankServer,
                                         "the game's own score upload stays off") +
           NativeBinding::bindIfDeclared(env, kTag, kRendererClassName, surfaceReady,
                                         "a launch that fails is told only in the log") +
           bind(env, kViewClassName, view, sizeof view / sizeof view[0]);
}
