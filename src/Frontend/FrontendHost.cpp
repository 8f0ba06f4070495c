/*
 * Routes four menu requests through replaceable functions held in one global table, which starts
 * out filled with calls to Communication. Each static call method passes its function, a fixed
 * slot number and a description to one helper, which runs the function or, if it is empty, logs a
 * warning once per slot.
 */
#include "Frontend/FrontendHost.h"

#include <utility>

#include "Platform/Communication.h"
#include "engine/base/Log.h"

namespace {

// The host bridge itself, unless a test installed stand-ins.
FrontendHost bridge() {
    FrontendHost host;
    host.update = [] { Communication::getInstance()->update(); };
    host.postMyScore = [](int score) { Communication::getInstance()->postMyScore(score); };
    host.setBannerAdVisible = [](bool visible) { Communication::getInstance()->setBannerAdVisible(visible); };
    host.getMacAddress = [] { Communication::getInstance()->getMacAddress(); };
    return host;
}

FrontendHost g_host = bridge();
// Indexed by the `which` values 0 to 3 passed below, so a fifth request needs a larger array.
bool g_reported[4] = {};

template <typename F, typename... A>
void call(const F& function, int which, const char* what, A... arguments) {
    if (function) {
        function(arguments...);
        return;
    }
    if (g_reported[which]) return;
    g_reported[which] = true;
    ENGINE_LOGW("FrontendHost", "no host bridge installed: %s is not available in this build", what);
}

}  // namespace

void FrontendHost::install(FrontendHost host) {
    g_host = std::move(host);
}

void FrontendHost::uninstall() {
    g_host = bridge();
    // install leaves these flags alone, so a slot already logged stays silent until this reset.
    for (bool& reported : g_reported) reported = false;
}

void FrontendHost::callUpdate() {
    call(g_host.update, 0, "the host hand-over");
}

void FrontendHost::callPostMyScore(int score) {
    call(g_host.postMyScore, 1, "posting the best score", score);
}

void FrontendHost::callSetBannerAdVisible(bool visible) {
    call(g_host.setBannerAdVisible, 2, "the banner advertisement", visible);
}

void FrontendHost::callGetMacAddress() {
    call(g_host.getMacAddress, 3, "the network address");
}
