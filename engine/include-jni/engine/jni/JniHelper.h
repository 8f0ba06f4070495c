#pragma once
// Calls from native code into a Java virtual machine that loaded us.
//
// The VM is recorded once (from JNI_OnLoad). Classes are resolved where the loading code runs,
// because that thread's class loader sees the application's classes and a thread of our own would see
// only the system's; they are kept as global references. Any other thread is attached on demand and
// detached when it ends.
//
// Strings cross as UTF-16 in both directions, so characters outside the Basic Multilingual Plane
// survive: JNI's "UTF" calls use modified UTF-8, which is not the UTF-8 the rest of the code speaks.
//
// Every lookup or call that can raise a Java exception is followed by a check; a pending exception is
// described in the log and cleared, never left for the next JNI call to trip over.
//
// Threading: every function may be called from any thread.
//
// Kept apart from the engine's other public headers, as it needs the JDK's jni.h: only what links
// glintfall_jni (the engine's JNI sources, the floors that bind natives) sees it.
#include <jni.h>

#include <string>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // a global reference owned by JniHelper: do not delete it
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    // The version we ask for and report from JNI_OnLoad.
    static constexpr jint kVersion = JNI_VERSION_1_4;

    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // Resolves `className` ("org/example/Host") with `env`'s class loader and keeps it. Call it where
    // the application's classes are visible (JNI_OnLoad). False, logged, when the class is not found.
    static bool registerClass(JNIEnv* env, const char* className);

    // The current thread's environment, attaching the thread when it is not yet attached; null when no
    // VM was recorded or the attach failed.
    static JNIEnv* getEnv();

    // Finds the static method `methodName` with `signature` of a class given by registerClass. Classes
    // not registered are looked up with the current thread's loader (which may not see them). False,
    // with nothing pending in the VM, when anything is missing.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);

    // UTF-8 to a new local Java string (invalid bytes become U+FFFD); null when out of memory.
    static jstring newString(JNIEnv* env, const std::string& utf8);
    // A Java string to UTF-8 (an unpaired surrogate becomes U+FFFD). False for a null string or when
    // its characters cannot be read.
    static bool toString(JNIEnv* env, jstring text, std::string& utf8);

    // When an exception is pending: logs it with `context`, clears it and returns true.
    static bool clearException(JNIEnv* env, const char* context);

    // Releases the kept classes and forgets the VM (a VM that is going away; tests).
    static void forget();
};

}  // namespace engine
