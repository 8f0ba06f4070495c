// Feeds arbitrary bytes to the desktop program's script driver as a script, on a headless game
// launched once for the whole run. The driver's line parser cannot be called on its own (it parses and
// runs a line in one step), so every input runs against the game: a script must end with a code and
// a message, never a fault, whatever it taps, presses or sets the clock to.
//
// Cheap on purpose:
// - no renderer (a screenshot is refused before a file is named, so no input writes a file) and a
//   recording sound engine (no mixer thread);
// - an input that asks for more than kFrameBudget frames (frames N, drag … N) is rejected unrun: the
//   game is deterministic, and a long wait is the same few frames many times;
// - the game goes on from where the previous input left it (launching costs more than most inputs), and
//   is launched again, on the same profile, only when a script has ended it (the quit dialog), as a
//   player starts the program again. A crash may therefore need the inputs before it: replay the
//   run's corpus with the crashing input last to see it again.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopHost.h"
#include "Dialogs/RankDialog.h"
#include "FuzzSupport.h"
#include "Platform/Communication.h"
#include "Platform/NetWorkData.h"
#include "ScriptDriver.h"
#include "Shell/SceneManager.h"
#include "Shell/SoundManager.h"
#include "Start/AppDelegate.h"
#include "engine/app/Clock.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingSoundEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resource/FileUtils.h"
#include "engine/store/UserDefault.h"

namespace {

constexpr long kFrameBudget = 240;
constexpr std::int64_t kLaunchClockMs = 1700000000000;

std::ostream g_discard(nullptr);  // dumps and error lines go nowhere
std::unique_ptr<DesktopHost> g_host;
std::unique_ptr<AppDelegate> g_app;
std::unique_ptr<ScriptDriver> g_driver;
engine::RecordingSoundEngine* g_sounds = nullptr;

// The frames a script asks for, counted as the driver reads its lines; a count the driver would refuse
// counts as nothing.
long framesAskedFor(const std::string& text) {
    long total = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line.substr(0, line.find('#')));
        std::vector<std::string> w;
        for (std::string word; in >> word;) w.push_back(word);
        std::string count;
        if (w.size() == 2 && w[0] == "frames") count = w[1];
        if (w.size() == 6 && w[0] == "drag") count = w[5];
        if (count.empty()) continue;
        const long n = std::strtol(count.c_str(), nullptr, 10);
        if (n > kFrameBudget) return kFrameBudget + 1;  // before the sum: a huge count would overflow it
        if (n > 0) total += n;
        if (total > kFrameBudget) return kFrameBudget + 1;
    }
    return total;
}

// What the desktop program does when it stops, and the harness before a relaunch: the game goes, and
// what was autoreleased since the last drawn frame is released. A script can leave the pool full: no
// frame drains it while the game is in the background or has ended.
void tearDown() {
    g_driver.reset();
    g_app.reset();
    engine::Director::getInstance()->reset();
    SceneManager::getInstance()->reset();
    SoundManager::destroyInstance();
}

void launch() {
    tearDown();
    auto sounds = std::make_unique<engine::RecordingSoundEngine>();
    g_sounds = sounds.get();
    engine::SoundEngine::install(std::move(sounds));

    g_app = std::make_unique<AppDelegate>();
    if (!g_app->run()) fuzz::harnessFailure("the game does not launch");
    // Replaying one input with GLINTFALL_FUZZ_LOG set shows the driver's messages too.
    const char* logging = std::getenv("GLINTFALL_FUZZ_LOG");
    std::ostream& messages = logging && *logging ? std::cerr : g_discard;
    g_driver = std::make_unique<ScriptDriver>(*g_app, nullptr, messages, messages);
    // What the launch made for later is in the pool until a frame ends; a run that ends right after a
    // relaunch would otherwise leave it there.
    engine::AutoreleasePool::getInstance().clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fuzz::quietLog();
    fuzz::closeFontsAtExit();
    engine::UserDefault::setApplicationName("glintfall");
    const std::string data = fuzz::scratchFolder() + "/data";
    engine::UserDefault::setDataDirectory(data);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(data);
    files->setHostFiles(data, {RankDialog::kRankListFile});
    files->setSearchPaths({fuzz::generatedAssets(), fuzz::sourceAssets()});
    engine::Clock::setSimulated(kLaunchClockMs);
    // No rank server: a post is logged and confirmed, nothing leaves the machine.
    g_host = std::make_unique<DesktopHost>("");
    g_host->setStoreDelayOnGameClock(true);
    NetWorkData::setRankServer("");
    Communication::setHost(g_host.get());
    launch();
    // Registered after the pool came to be, so this runs before the pool's own end.
    std::atexit([] {
        tearDown();
        engine::AutoreleasePool::getInstance().clear();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    if (framesAskedFor(script) > kFrameBudget) return -1;
    const int code = g_driver->runText(script, "fuzz");
    if (code != ScriptDriver::kOk && code != ScriptDriver::kExpectFailed &&
        code != ScriptDriver::kScriptError)
        std::abort();
    g_sounds->clear();  // the recording would otherwise grow for the whole run
    if (engine::Director::getInstance()->hasEnded()) launch();
    return 0;
}
