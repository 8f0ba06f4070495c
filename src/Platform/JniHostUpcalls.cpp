/*
 * Carries an upcall into Java: the method is looked up by name and signature on the configured
 * class, then called with the one argument its kind selects. resolveAll makes the same lookups but
 * calls nothing.
 */
#include "Platform/JniHostUpcalls.h"

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

bool JniHostUpcalls::callStaticVoidMethod(const char* name, const char* signature,
                                          const HostArgument& argument) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, m_className.c_str(), name, signature)) return false;
    JNIEnv* env = info.env;
    // The variadic JNI call does not check argument types, so the kind must agree with the
    // signature: Int with "(I)V", for instance.
    switch (argument.kind) {
        case HostArgument::Kind::None: env->CallStaticVoidMethod(info.classID, info.methodID); break;
        case HostArgument::Kind::Int:
            env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jint>(argument.number));
            break;
        case HostArgument::Kind::Bool:
            env->CallStaticVoidMethod(info.classID, info.methodID,
                                      static_cast<jboolean>(argument.flag ? JNI_TRUE : JNI_FALSE));
            break;
        case HostArgument::Kind::Text: {
            jstring text = engine::JniHelper::newString(env, argument.text);
            if (text == nullptr) return false;
            env->CallStaticVoidMethod(info.classID, info.methodID, text);
            // Freed here because a local reference otherwise lasts until control returns to Java.
            env->DeleteLocalRef(text);
            break;
        }
    }
    // A Java exception left pending would make most later JNI calls invalid.
    return !engine::JniHelper::clearException(env, name);
}

int JniHostUpcalls::resolveAll() {
    int found = 0;
    for (const HostMethod& method : HostMethods::kAll) {
        engine::JniMethodInfo info;
        if (engine::JniHelper::getStaticMethodInfo(info, m_className.c_str(), method.name, method.signature))
            ++found;
    }
    return found;
}
