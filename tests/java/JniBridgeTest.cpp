// The host bridge against a real Java VM: the VM loads the game library from the host class's static
// initialiser, as a phone's host does, and the tests drive both directions through the real natives.
// The VM runs with -Xcheck:jni, and its own diagnostics are read: any JNI warning fails the test.
#include <jni.h>

#include <mutex>
#include <thread>

#include "Natives/GameHostNatives.h"
#include "Natives/SurfaceNatives.h"
#include "Platform/JniHostUpcalls.h"
#include "Platform/NetWorkData.h"
#include "Progress/PlayerProfile.h"
#include "engine/jni/JniHelper.h"
#include "game/platform/PlatformFixture.h"

// Declared here so that the tests can call these two exported functions directly, as plain C
// functions, without the VM's lookup of natives.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);
extern "C" jboolean Java_org_glintfall_GameRenderer_nativeSetRankServer(JNIEnv* env, jclass, jstring address);

namespace {

JavaVM* g_vm = nullptr;
jclass g_host = nullptr;
// The host that loading the library installed, kept so that every SetUp can put the same one back
// before its test runs.
HostUpcalls* g_jniUpcalls = nullptr;
// Guards g_vmOutput, which the VM may write from whichever thread it prints on.
std::mutex g_outputMutex;
std::string g_vmOutput;
std::vector<bool> g_probedStatus;

// Stands in for vfprintf inside the VM: each message is kept for TearDown to search and still
// echoed to stderr. The result is the full formatted length, as vfprintf would return, even when
// the text was cut at 4095 characters.
jint JNICALL captureVmOutput(FILE*, const char* format, va_list arguments) {
    char line[4096];
    int length = std::vsnprintf(line, sizeof line, format, arguments);
    std::lock_guard<std::mutex> lock(g_outputMutex);
    g_vmOutput += line;
    std::fputs(line, stderr);
    return length;
}

// Bound to the host class's native of the same name. It notes the status that is stored at the
// moment of the call, so a test can prove that the saving came before the upcall and not only that
// it happened.
void JNICALL probe(JNIEnv*, jclass, jstring) {
    g_probedStatus.push_back(PlayerProfile::loadPostHighestScoreStatus());
}

class JvmEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // The options hold bare pointers into these two strings, so both must stay alive and
        // unchanged until JNI_CreateJavaVM has returned.
        std::string classPath = std::string("-Djava.class.path=") + GLINTFALL_JAVA_CLASSES;
        std::string library = std::string("-Dglintfall.library=") + GLINTFALL_LIBRARY;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>(library.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureVmOutput)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        // An option the VM does not know makes its creation fail here instead of being skipped, so
        // a run cannot quietly go on without one of them.
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);

        jclass local = env->FindClass("org/glintfall/GameHost");
        ASSERT_NE(local, nullptr);
        // The global reference keeps the class usable for the whole run; the local one is then no
        // longer needed.
        g_host = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        // Bound by hand because the function sits in an unnamed namespace and has no exported name
        // the VM could find.
        JNINativeMethod probeMethod{const_cast<char*>("probe"), const_cast<char*>("(Ljava/lang/String;)V"),
                                    reinterpret_cast<void*>(&probe)};
        ASSERT_EQ(env->RegisterNatives(g_host, &probeMethod, 1), JNI_OK);
        // Initialising the class loads the library, whose JNI_OnLoad installs the JNI host.
        ASSERT_NE(env->GetStaticMethodID(g_host, "takeCalls", "()[Ljava/lang/String;"), nullptr);
        g_jniUpcalls = Communication::getHost();
    }
};

// Registered while the program's statics are initialised, so that GoogleTest runs its SetUp once,
// before the first test. GoogleTest owns the object and deletes it.
const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new JvmEnvironment);

class JniBridgeTest : public PlatformFixture {
protected:
    // The order matters: the base fixture goes first, then the JNI host is installed, and only
    // then are leftovers of earlier tests drained, so that each test sees nothing but its own
    // upcalls and VM messages.
    void SetUp() override {
        PlatformFixture::SetUp();
        ASSERT_NE(g_jniUpcalls, nullptr);
        Communication::setHost(g_jniUpcalls);
        // A JNIEnv is valid only on the thread it belongs to, so this one serves the test's own
        // thread and no other.
        env = engine::JniHelper::getEnv();
        ASSERT_NE(env, nullptr);
        takeCalls();
        // Locked only after takeCalls: a message printed by the VM during that call goes through
        // captureVmOutput, which takes this same non-recursive mutex and would deadlock.
        std::lock_guard<std::mutex> lock(g_outputMutex);
        g_vmOutput.clear();
    }
    // Checks what the test body may not have noticed: an exception still pending, or a warning
    // from the VM's JNI checks. Either one fails the test even if its own expectations held.
    void TearDown() override {
        EXPECT_FALSE(env->ExceptionCheck());
        {
            // The inner block gives the lock back before the base teardown, so that the VM can
            // still print while that runs.
            std::lock_guard<std::mutex> lock(g_outputMutex);
            EXPECT_EQ(g_vmOutput.find("WARNING"), std::string::npos) << g_vmOutput;
        }
        PlatformFixture::TearDown();
    }

    // Taking empties the host's record, so each upcall is seen by one caller only. The array is a
    // local reference that the caller has to release.
    jobjectArray callTakeCalls() {
        jmethodID take = env->GetStaticMethodID(g_host, "takeCalls", "()[Ljava/lang/String;");
        auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(g_host, take));
        EXPECT_FALSE(env->ExceptionCheck());
        return array;
    }
    // The host's record of upcalls since the last take, each as UTF-16 turned into our UTF-8.
    std::vector<std::string> takeCalls() {
        auto array = callTakeCalls();
        std::vector<std::string> calls;
        for (jsize i = 0; i < env->GetArrayLength(array); ++i) {
            auto call = static_cast<jstring>(env->GetObjectArrayElement(array, i));
            std::string text;
            engine::JniHelper::toString(env, call, text);
            calls.push_back(text);
            // Released in each round because the test is not called from Java, so no return to
            // Java frees its local references. Enough of them piled up can draw a capacity warning
            // from the JNI checks, which TearDown counts as a failure.
            env->DeleteLocalRef(call);
        }
        env->DeleteLocalRef(array);
        return calls;
    }
    // The host's last recorded upcall as the VM holds it, in UTF-16 units.
    std::u16string lastCallUnits() {
        // This takes the whole record, so upcalls before the last one are dropped with it.
        auto array = callTakeCalls();
        const jsize count = env->GetArrayLength(array);
        if (count == 0) return u"";
        auto call = static_cast<jstring>(env->GetObjectArrayElement(array, count - 1));
        // The length counts UTF-16 units, not characters: U+1F600 takes two. GetStringRegion below
        // copies exactly that many and adds no terminator.
        std::u16string units(static_cast<std::size_t>(env->GetStringLength(call)), u'\0');
        env->GetStringRegion(call, 0, env->GetStringLength(call), reinterpret_cast<jchar*>(&units[0]));
        env->DeleteLocalRef(call);
        env->DeleteLocalRef(array);
        return units;
    }
    // Calls one of the host class's natives the way the host does: through the VM.
    void callNative(const char* name, const char* signature, ...) {
        // The signature must fit the arguments that follow, since the compiler cannot check them:
        // the VM reads the variable list by it. The ASSERTs here leave only this helper, so the
        // calling test goes on after a failure.
        jmethodID method = env->GetStaticMethodID(g_host, name, signature);
        ASSERT_NE(method, nullptr) << name;
        va_list arguments;
        va_start(arguments, signature);
        env->CallStaticVoidMethodV(g_host, method, arguments);
        va_end(arguments);
        ASSERT_FALSE(env->ExceptionCheck());
    }
    // The waiting itself is done by the host class. Tests call this before they look at what the
    // store's thread has answered.
    void awaitStore() {
        jmethodID wait = env->GetStaticMethodID(g_host, "awaitStore", "()V");
        env->CallStaticVoidMethod(g_host, wait);
        EXPECT_FALSE(env->ExceptionCheck());
    }

    JNIEnv* env = nullptr;
};

TEST_F(JniBridgeTest, TheLoadHookRecordsTheVmAndAsksForJni14) {
    EXPECT_EQ(engine::JniHelper::getJavaVM(), g_vm);
    // A second call to the hook has to give the same version and, as the next line checks, leave
    // the installed host in place.
    EXPECT_EQ(JNI_OnLoad(g_vm, nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(Communication::getHost(), g_jniUpcalls);
}

TEST_F(JniBridgeTest, ABoughtPackIsReportedFromTheStoresThreadAndCreditedOnTheNextFrame) {
    BridgeEvents events(bridge);
    bridge->buyCoin("item_03");
    awaitStore();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"buyItem item_03"}));
    // The store has answered by now, but the coins are held back until update() runs on the game's
    // side.
    EXPECT_TRUE(events.coins.empty());
    bridge->update();
    EXPECT_EQ(events.coins, (std::vector<int>{180}));

    // Such a product still ends in a coin event, with 0 coins, so the list grows from {180} to
    // {180, 0}.
    bridge->buyCoin("item_99");  // a product the game does not know
    awaitStore();
    bridge->update();
    EXPECT_EQ(events.coins, (std::vector<int>{180, 0}));
    EXPECT_TRUE(logged("D Wumble: gotItem item_99"));
}

TEST_F(JniBridgeTest, TwoBuysWhileTheStoreWorksReachTheHostOnceAndItsAnswerEndsTheWait) {
    BridgeEvents events(bridge);
    const auto storeFails = [this](bool fails) {
        jmethodID set = env->GetStaticMethodID(g_host, "setStoreFails", "(Z)V");
        env->CallStaticVoidMethod(g_host, set, static_cast<jboolean>(fails ? JNI_TRUE : JNI_FALSE));
        ASSERT_FALSE(env->ExceptionCheck());
    };
    // Of the three buys before update() only the first reaches the host. The second meets a
    // purchase in flight, and so does the third, because the store's answer ends the wait only
    // when update() hands it over.
    bridge->buyCoin("item_01");
    bridge->buyCoin("item_01");
    awaitStore();
    bridge->buyCoin("item_02");  // answered, but not yet handed over: still waiting
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"buyItem item_01"}));
    bridge->update();
    EXPECT_FALSE(bridge->isPurchaseInFlight());
    EXPECT_EQ(events.coins, (std::vector<int>{30}));

    storeFails(true);
    bridge->buyCoin("item_02");
    awaitStore();
    // Set back at once, after the failing answer is in, so that the retry further down meets a
    // working store.
    storeFails(false);
    bridge->update();
    EXPECT_FALSE(bridge->isPurchaseInFlight());
    EXPECT_EQ(events.failures, (std::vector<std::string>{"item_02 failed"}));
    EXPECT_EQ(events.coins, (std::vector<int>{30}));
    EXPECT_TRUE(logged("D Wumble: purchaseFailed item_02"));
    // The retry shows that a failure also ends the wait: the record since the last take holds
    // item_02 twice.
    bridge->buyCoin("item_02");
    awaitStore();
    bridge->update();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"buyItem item_02", "buyItem item_02"}));
}

// A host class from before purchaseFailed: nothing to bind, and told as such.
TEST_F(JniBridgeTest, PurchaseFailedIsBoundOnlyWhereTheHostClassDeclaresIt) {
    // The result is the number of natives bound: 1 where the class declares purchaseFailed, 0
    // where it does not. The failed lookup must not leave its exception pending either.
    EXPECT_EQ(GameHostNatives::registerOptional(env, "org/glintfall/GameHost"), 1);
    EXPECT_EQ(GameHostNatives::registerOptional(env, "org/glintfall/GameRenderer"), 0);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(
        logged("I Wumble: org/glintfall/GameRenderer declares no purchaseFailed; a cancelled or failed "
               "purchase holds the coin shop until the wait for the store ends"));
}

TEST_F(JniBridgeTest, UpcallsArriveWithTheirArgumentsFromAnyThread) {
    bridge->setBannerAdVisible(true);
    bridge->postFreeLifeFullChargeNotification(860);
    bridge->gotoVelmoraBoxPage(4);
    bridge->postMyScore(1296);
    bridge->getMacAddress();
    // A thread the VM has never seen is attached for the call and detached when it ends.
    std::thread native([this] { bridge->setBannerAdVisible(false); });
    // Joined before the record is taken, so the upcall from the other thread is certain to be in
    // it, and in last place.
    native.join();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "setBannerAdVisible true on main", "postFreeLifeFullChargeNotification 860",
                               "gotoVelmoraBoxPage 4", "postMyScore 1296", "getMacAddress",
                               "setBannerAdVisible false on engine-native"}));
}

TEST_F(JniBridgeTest, TheNativesActAsTheHostReports) {
    BridgeEvents events(bridge);
    // The list is global and outlives a test, so it is emptied before the one probe that counts.
    g_probedStatus.clear();
    // Stored as false first, so that the true seen by the probe can only come from
    // finishPostHighestScore.
    PlayerProfile::savePostHighestScoreStatus(false);
    callNative("finishPostHighestScore", "()V");
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"getRankList"}));
    EXPECT_EQ(g_probedStatus, (std::vector<bool>{true}));  // stored before the rank list was asked

    // Two reports before one update() give a single rank event. The money is reported last but
    // comes first in the order, because its event fires inside the native call while rank and
    // login wait for update().
    callNative("updateRankInfo", "()V");
    callNative("updateRankInfo", "()V");
    callNative("finishFirstLogin", "()V");
    callNative("addMoney", "(I)V", static_cast<jint>(50));
    EXPECT_EQ(events.coins, (std::vector<int>{50}));
    bridge->update();
    EXPECT_EQ(events.order, (std::vector<std::string>{"coins", "rank", "login"}));

    callNative("JNIInit", "()V");
    for (const char* line : {"D Wumble: finishPostHighestScore", "D Wumble: updateRankInfo",
                             "D Wumble: finishFirstLogin", "D Wumble: addMoney 50", "D Wumble: JNIInit"}) {
        EXPECT_TRUE(logged(line)) << line;
    }
}

TEST_F(JniBridgeTest, AMethodTheHostLacksDoesNothingAndLeavesNoExceptionBehind) {
    EXPECT_FALSE(g_jniUpcalls->callStaticVoidMethod("notOnThisHost", "()V", HostArgument::none()));
    // A known name with another signature counts as missing too, since the VM looks methods up by
    // both.
    EXPECT_FALSE(g_jniUpcalls->callStaticVoidMethod("setBannerAdVisible", "(I)V", HostArgument::ofInt(1)));
    EXPECT_FALSE(env->ExceptionCheck());
    // An ordinary upcall still works afterwards, and being alone in the record it shows that
    // neither failed call reached the host.
    bridge->setBannerAdVisible(true);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"setBannerAdVisible true on main"}));
}

TEST_F(JniBridgeTest, TextOutsideTheBasicPlaneCrossesIntactBothWays) {
    // The face is the hard part: four bytes in UTF-8, F0 9F 98 80, but two units in UTF-16, D83D
    // DE00. JNI's modified UTF-8 would spell it as two three-byte surrogates, so plain UTF-8
    // cannot be handed to the VM as it is.
    const std::string text = "n\xC3\xBC\xF0\x9F\x98\x80\xE6\x9C\x88";  // n, u-umlaut, a face, a kanji
    bridge->postMyAchievement(text.c_str());
    EXPECT_EQ(lastCallUnits(), std::u16string(u"postMyAchievement n\u00FC\U0001F600\u6708"));

    const std::u16string address = u"\U0001F600:\u00FC";
    jstring javaAddress =
        env->NewString(reinterpret_cast<const jchar*>(address.data()), static_cast<jsize>(address.size()));
    callNative("savegetMacAddress", "(Ljava/lang/String;)V", javaAddress);
    env->DeleteLocalRef(javaAddress);
    EXPECT_EQ(PlayerProfile::loadMacAddress(), "\xF0\x9F\x98\x80:\xC3\xBC");

    // A null address is ignored: the one stored just before stays.
    callNative("savegetMacAddress", "(Ljava/lang/String;)V", static_cast<jstring>(nullptr));
    EXPECT_EQ(PlayerProfile::loadMacAddress(), "\xF0\x9F\x98\x80:\xC3\xBC");
}

}  // namespace

TEST_F(JniBridgeTest, TheRankServerNativeTakesABaseAddressAndRefusesTheRestLeavingTheOldOne) {
    const auto set = [this](const char* address) {
        jstring text = address ? env->NewStringUTF(address) : nullptr;
        // Called directly because the GameRenderer class of this VM declares no such native, as
        // the last test shows, so there is no Java method to go through.
        const bool taken =
            Java_org_glintfall_GameRenderer_nativeSetRankServer(env, nullptr, text) == JNI_TRUE;
        if (text) env->DeleteLocalRef(text);
        return taken;
    };
    EXPECT_TRUE(set("http://127.0.0.1:8080/ranks/"));
    EXPECT_EQ(NetWorkData::getRankServer(), "http://127.0.0.1:8080/ranks/");
    // Another scheme, an address with a query and null are each refused, and after each one the
    // address set above must still be in force.
    for (const char* refused :
         {"ftp://127.0.0.1/", "http://host/?uid=1", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(set(refused)) << (refused ? refused : "null");
        EXPECT_EQ(NetWorkData::getRankServer(), "http://127.0.0.1:8080/ranks/");
    }
    EXPECT_TRUE(set(""));
    EXPECT_EQ(NetWorkData::getRankServer(), "");
}

// A renderer class from before the natives that are bound only where declared: its six are bound, the
// missing ones are told as such, and nothing is left pending in the VM. (This VM has no view class.)
TEST_F(JniBridgeTest, ARendererClassWithoutTheLaterNativesKeepsItsOwn) {
    EXPECT_EQ(SurfaceNatives::registerAll(env), 6);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(
        logged("I SurfaceNatives: org/glintfall/GameRenderer declares no nativeSetRankServer; the "
               "game's own score upload stays off"));
    EXPECT_TRUE(
        logged("I SurfaceNatives: org/glintfall/GameRenderer declares no nativeSurfaceReady; a launch "
               "that fails is told only in the log"));
    // Natives the class does not declare are told as information; none of them may also be logged
    // as a failed registration.
    for (const std::string& line : logLines())
        EXPECT_EQ(line.find("could not be registered"), std::string::npos);
}
