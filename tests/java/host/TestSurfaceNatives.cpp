// The natives of the Java test host's own helper class org.glintfall.test.TestSurface: the GL surface
// its GL thread draws on, its pixels, and the game's state. The game library knows nothing of them;
// they live in a library of their own that only the test loads.
//
// Every native is called on the host's GL thread, the only thread that touches the game.
#include <jni.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "StateQueries.h"
#include "SurfacePixels.h"
#include "engine/backend/EglPbuffer.h"

namespace {

// The one surface of the test's process, standing in for the one a phone's GL surface view owns;
// destroyed and made anew when the test plays a lost context.
std::unique_ptr<engine::EglPbuffer> g_surface;

// ASCII arguments (JSON pointers, selectors) read from a Java string; nothing for null, with any
// exception left pending for the caller to see.
std::optional<std::string> ascii(JNIEnv* env, jstring text) {
    if (!text) return std::nullopt;
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return std::nullopt;
    std::string result(chars);
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

jstring toJava(JNIEnv* env, const std::optional<std::string>& text) {
    return text ? env->NewStringUTF(text->c_str()) : nullptr;
}

jfloatArray toJava(JNIEnv* env, const std::optional<StateQueries::SurfacePoint>& point) {
    if (!point) return nullptr;
    jfloatArray result = env->NewFloatArray(2);
    if (!result) return nullptr;
    const jfloat values[2] = {point->x, point->y};
    env->SetFloatArrayRegion(result, 0, 2, values);
    return result;
}

}  // namespace

extern "C" {

// Null when the surface is made and current on this thread, else why it is not.
JNIEXPORT jstring JNICALL Java_org_glintfall_test_TestSurface_create(JNIEnv* env, jclass, jint width,
                                                                     jint height) {
    if (g_surface) return env->NewStringUTF("a surface is already current; destroy it first");
    std::string error;
    g_surface = engine::EglPbuffer::create(width, height, error);
    return g_surface ? nullptr : env->NewStringUTF(error.c_str());
}

JNIEXPORT void JNICALL Java_org_glintfall_test_TestSurface_destroy(JNIEnv*, jclass) {
    g_surface.reset();
}

JNIEXPORT jboolean JNICALL Java_org_glintfall_test_TestSurface_swap(JNIEnv*, jclass) {
    return g_surface && g_surface->swap() ? JNI_TRUE : JNI_FALSE;
}

// The picture as ARGB ints, rows from the top; null without a surface or when GL cannot read it.
JNIEXPORT jintArray JNICALL Java_org_glintfall_test_TestSurface_readPixels(JNIEnv* env, jclass) {
    std::vector<std::uint32_t> argb;
    if (!g_surface || !readSurfacePixels(g_surface->width(), g_surface->height(), argb)) return nullptr;
    const jsize count = static_cast<jsize>(argb.size());
    jintArray result = env->NewIntArray(count);
    if (!result) return nullptr;
    env->SetIntArrayRegion(result, 0, count, reinterpret_cast<const jint*>(argb.data()));
    return result;
}

JNIEXPORT jstring JNICALL Java_org_glintfall_test_TestSurface_field(JNIEnv* env, jclass, jstring pointer) {
    std::optional<std::string> path = ascii(env, pointer);
    return path ? toJava(env, StateQueries::field(*path)) : nullptr;
}

JNIEXPORT jfloatArray JNICALL Java_org_glintfall_test_TestSurface_buttonCentre(JNIEnv* env, jclass,
                                                                               jstring selector, jint index) {
    std::optional<std::string> name = ascii(env, selector);
    return name ? toJava(env, StateQueries::buttonCentre(*name, index)) : nullptr;
}

// {left, top, right, bottom} in surface pixels.
JNIEXPORT jfloatArray JNICALL Java_org_glintfall_test_TestSurface_buttonBounds(JNIEnv* env, jclass,
                                                                               jstring selector, jint index) {
    std::optional<std::string> name = ascii(env, selector);
    if (!name) return nullptr;
    auto bounds = StateQueries::buttonBounds(*name, index);
    if (!bounds) return nullptr;
    jfloatArray result = env->NewFloatArray(4);
    if (!result) return nullptr;
    const jfloat values[4] = {bounds->first.x, bounds->first.y, bounds->second.x, bounds->second.y};
    env->SetFloatArrayRegion(result, 0, 4, values);
    return result;
}

JNIEXPORT jfloatArray JNICALL Java_org_glintfall_test_TestSurface_largestGroupCell(JNIEnv* env, jclass) {
    return toJava(env, StateQueries::largestGroupCell());
}

// The host stand-in's hook into its test program, which it calls from inside getRankList. This host
// looks at the game from its own GL thread instead; the hook only has to exist, or the stand-in's
// getRankList would fail inside the game's upcall.
JNIEXPORT void JNICALL Java_org_glintfall_GameHost_probe(JNIEnv*, jclass, jstring) {}

}  // extern "C"
