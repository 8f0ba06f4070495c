/*
 * Gives native code its way into Java: an environment for the current thread, cached classes and
 * static methods, strings, and exception clearing. setJavaVM has to come first, since getEnv
 * yields null without a VM. A method lookup gets the environment, tries the caches, and on a miss
 * asks the VM and stores the answer. Failed lookups clear their Java exception before returning,
 * so the caller can go on making JNI calls. Strings cross as UTF-16, because JNI's own UTF
 * functions use a modified UTF-8.
 */
#include "engine/jni/JniHelper.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

const char* const kTag = "JniHelper";

// Atomic because getEnv reads it on whatever thread calls, without taking g_mutex.
std::atomic<JavaVM*> g_vm{nullptr};
// Guards both maps. It is not recursive, so it must not be held when registerClass is called,
// which locks it too.
std::mutex g_mutex;
std::map<std::string, jclass> g_classes;     // global references
// A method ID is not a reference and needs no release; it stays valid while its class is loaded,
// which the global reference above ensures.
std::map<std::string, jmethodID> g_methods;  // "class.name signature"

// Detaches, when the thread ends, a thread that we attached; threads the VM made are left alone.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

const char16_t kReplacement = 0xFFFD;

// Code points from 0x10000 up become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose high
// bits give 0xD83D and low ten bits 0xDE00.
void appendUtf16(std::vector<jchar>& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<jchar>(codePoint));
    } else {
        codePoint -= 0x10000;
        out.push_back(static_cast<jchar>(0xD800 + (codePoint >> 10)));
        out.push_back(static_cast<jchar>(0xDC00 + (codePoint & 0x3FF)));
    }
}

// Never fails: a byte that starts no valid sequence becomes one replacement character, and
// decoding resumes at the very next byte, so the good text after it is kept.
std::vector<jchar> utf8ToUtf16(const std::string& text) {
    std::vector<jchar> out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        // The lead byte's top bits tell the sequence length; 0 marks a stray continuation byte or
        // a lead that UTF-8 does not have.
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        // The second test catches a sequence cut off by the end of the text, before the loop below
        // could read past it.
        if (length == 0 || i + length > size) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead. For E2 82 AC the mask is 0x0F,
        // giving 2, then 0x82, then 0x20AC.
        char32_t codePoint = length == 1 ? lead : lead & (0xFF >> (length + 1));
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        // Smallest code point allowed for each length, indexed by length. C0 80 decodes to 0,
        // below 0x80, so this overlong form is rejected.
        static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        appendUtf16(out, codePoint);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// The reverse of the decoder above: 0x20AC gives E2 82 AC. It does not check for surrogates;
// toString replaces lone ones before calling.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm = vm;
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm;
}

// The result is valid on the calling thread only and must not be passed to another. A detached
// thread is attached on its first call and stays so until it ends, so later calls take the short
// path.
JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm;
    if (vm == nullptr) return nullptr;
    void* env = nullptr;
    jint status = vm->GetEnv(&env, kVersion);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    if (status != JNI_EDETACHED) {
        ENGINE_LOGE(kTag, "the VM does not offer JNI version 0x%x (status %d)",
                    static_cast<unsigned>(kVersion), static_cast<int>(status));
        return nullptr;
    }
    JavaVMAttachArgs args{kVersion, const_cast<char*>("engine-native"), nullptr};
    if (vm->AttachCurrentThread(&env, &args) != JNI_OK) {
        ENGINE_LOGE(kTag, "this thread could not be attached to the VM");
        return nullptr;
    }
    // Set only after our own attach; a thread that was already attached returned earlier and is
    // never detached by us.
    t_attached.vm = vm;
    return static_cast<JNIEnv*>(env);
}

// On a thread attached from native code, FindClass usually sees system classes only. The app's own
// classes should therefore be registered from a thread that came from Java; other threads then use
// the cached reference.
bool JniHelper::registerClass(JNIEnv* env, const char* className) {
    if (env == nullptr || className == nullptr) return false;
    jclass local = env->FindClass(className);
    if (clearException(env, className) || local == nullptr) {
        ENGINE_LOGE(kTag, "class %s not found", className);
        return false;
    }
    // A local reference dies with the native call and belongs to one thread, so the cache needs a
    // global one.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (global == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto found = g_classes.find(className);
    // Registering a name again swaps in the new reference and releases the old one, so the map
    // holds one per name.
    if (found != g_classes.end()) {
        env->DeleteGlobalRef(found->second);
        found->second = global;
    } else {
        g_classes.emplace(className, global);
    }
    return true;
}

// info is written only on success. The signature is part of the key, so overloads of one method
// have separate entries.
bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    if (className == nullptr || methodName == nullptr || signature == nullptr) return false;
    JNIEnv* env = getEnv();
    if (env == nullptr) return false;

    const std::string key = std::string(className) + '.' + methodName + ' ' + signature;
    jclass classID = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto found = g_classes.find(className);
        if (found != g_classes.end()) classID = found->second;
        auto method = g_methods.find(key);
        if (classID != nullptr && method != g_methods.end()) {
            info = JniMethodInfo{env, classID, method->second};
            return true;
        }
    }
    if (classID == nullptr) {
        // The lock above was released with its block, so registerClass can take it here.
        if (!registerClass(env, className)) return false;
        std::lock_guard<std::mutex> lock(g_mutex);
        classID = g_classes[className];
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    // A missing method raises a Java exception, which has to be cleared before further JNI calls.
    if (clearException(env, key.c_str()) || methodID == nullptr) {
        ENGINE_LOGW(kTag, "static method %s not found", key.c_str());
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_methods[key] = methodID;
    }
    info = JniMethodInfo{env, classID, methodID};
    return true;
}

// Returns a local reference, or null with the exception cleared. Invalid UTF-8 does not make it
// fail; bad bytes turn into replacement characters.
jstring JniHelper::newString(JNIEnv* env, const std::string& utf8) {
    if (env == nullptr) return nullptr;
    std::vector<jchar> units = utf8ToUtf16(utf8);
    jstring text = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (clearException(env, "NewString")) return nullptr;
    return text;
}

// The output is replaced only at the end, so a failure leaves the caller's text as it was.
// GetStringRegion copies, so there is nothing to release.
bool JniHelper::toString(JNIEnv* env, jstring text, std::string& utf8) {
    if (env == nullptr || text == nullptr) return false;
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    if (length > 0) env->GetStringRegion(text, 0, length, units.data());
    if (clearException(env, "GetStringRegion")) return false;

    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Joins a pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // step of i then skips the second half.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Half a pair has no valid UTF-8 form.
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    utf8.swap(out);
    return true;
}

// True means an exception was pending, so the result of the call before it must not be used.
bool JniHelper::clearException(JNIEnv* env, const char* context) {
    if (env == nullptr || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the description is fetched, because looking up classes and calling methods is
    // not allowed while an exception is pending.
    env->ExceptionClear();
    std::string description = "(no description)";
    if (thrown != nullptr) {
        jclass throwable = env->FindClass("java/lang/Throwable");
        jmethodID describe =
            throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        auto text = describe ? static_cast<jstring>(env->CallObjectMethod(thrown, describe)) : nullptr;
        // A failure to describe the exception must not leave a second one pending.
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (text != nullptr) {
            toString(env, text, description);
            env->DeleteLocalRef(text);
        }
        if (throwable != nullptr) env->DeleteLocalRef(throwable);
        env->DeleteLocalRef(thrown);
    }
    ENGINE_LOGW(kTag, "Java exception in %s, cleared: %s", context ? context : "a JNI call",
                description.c_str());
    return true;
}

// The environment is fetched before g_vm is cleared, since getEnv needs the VM to release the
// global references. The maps are emptied even without one.
void JniHelper::forget() {
    JNIEnv* env = getEnv();
    std::lock_guard<std::mutex> lock(g_mutex);
    if (env != nullptr) {
        for (auto& entry : g_classes) env->DeleteGlobalRef(entry.second);
    }
    g_classes.clear();
    g_methods.clear();
    g_vm = nullptr;
}

}  // namespace engine
