#pragma once
// The one way the library calls its host: "call the static void method NAME with SIGNATURE and this
// argument". The JNI implementation forwards to the Java host class; the desktop program has its own.
//
// Threading: called on the game thread, and on the host's thread for the rank-list request made inside
// the posted-score callback; implementations must allow both.
#include <string>
#include <utility>

struct HostArgument {
    enum class Kind { None, Int, Bool, Text };

    static HostArgument none() { return HostArgument(); }
    static HostArgument ofInt(int value) {
        HostArgument argument;
        argument.kind = Kind::Int;
        argument.number = value;
        return argument;
    }
    static HostArgument ofBool(bool value) {
        HostArgument argument;
        argument.kind = Kind::Bool;
        argument.flag = value;
        return argument;
    }
    static HostArgument ofText(std::string value) {
        HostArgument argument;
        argument.kind = Kind::Text;
        argument.text = std::move(value);
        return argument;
    }

    Kind kind = Kind::None;
    int number = 0;
    bool flag = false;
    std::string text;  // UTF-8
};

class HostUpcalls {
public:
    virtual ~HostUpcalls() = default;
    // True when the host has the method and it returned normally; a missing method does nothing.
    virtual bool callStaticVoidMethod(const char* name, const char* signature,
                                      const HostArgument& argument) = 0;
};

// The host's static methods, by name and JNI signature.
struct HostMethod {
    const char* name;
    const char* signature;
};
namespace HostMethods {
constexpr HostMethod getMacAddress{"getMacAddress", "()V"};
constexpr HostMethod postFreeLifeFullChargeNotification{"postFreeLifeFullChargeNotification", "(I)V"};
constexpr HostMethod setBannerAdVisible{"setBannerAdVisible", "(Z)V"};
constexpr HostMethod buyItem{"buyItem", "(Ljava/lang/String;)V"};
constexpr HostMethod postMyScore{"postMyScore", "(I)V"};
constexpr HostMethod getRankList{"getRankList", "()V"};
constexpr HostMethod gotoVelmoraBoxPage{"gotoVelmoraBoxPage", "(I)V"};
constexpr HostMethod postMyAchievement{"postMyAchievement", "(Ljava/lang/String;)V"};
constexpr HostMethod kAll[] = {getMacAddress,      postFreeLifeFullChargeNotification,
                               setBannerAdVisible, buyItem,
                               postMyScore,        getRankList,
                               gotoVelmoraBoxPage, postMyAchievement};
}  // namespace HostMethods
