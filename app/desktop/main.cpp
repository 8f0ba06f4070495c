// The desktop edition: parses the command line, picks the window or the headless driver, points the
// file utilities at the assets and the data folder, and runs the game library's application.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "AssetRoots.h"
#include "DesktopHost.h"
#include "Dialogs/RankDialog.h"
#include "FrameStats.h"
#include "Frontend/FrontendManager.h"
#include "Options.h"
#include "Platform/Communication.h"
#include "Platform/NetWorkData.h"
#include "ScriptDriver.h"
#include "Start/AppDelegate.h"
#include "Start/LoadingScene.h"
#include "engine/app/Clock.h"
#include "engine/app/Director.h"
#include "engine/backend/DesktopWindow.h"
#include "engine/backend/EglPbuffer.h"
#include "engine/backend/Gles2Renderer.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/LabelTTF.h"
#include "engine/store/UserDefault.h"

namespace {

engine::LanguageType environmentLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return engine::Application::languageFromLocale(value);
    }
    return engine::LanguageType::English;
}

void configureFiles(const Options& options, const AssetRoots& assets) {
    engine::UserDefault::setApplicationName("glintfall");
    engine::UserDefault::setDataDirectory(options.dataDir.empty() ? engine::UserDefault::getDataDirectory()
                                                                  : options.dataDir);
    std::string dataDir = engine::UserDefault::getDataDirectory();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(dataDir);
    // The assets: given ones, generated ones, written ones. The data folder holds the host's files (the
    // rank list), and only those are looked up there: a stray table in it must not replace a shipped one.
    files->setHostFiles(dataDir, {RankDialog::kRankListFile});
    std::vector<std::string> roots;
    if (!options.assetsDir.empty()) roots.push_back(options.assetsDir);
    roots.insert(roots.end(), assets.roots().begin(), assets.roots().end());
    files->setSearchPaths(roots);
}

// --start: the first frame's loading scene opens that scene instead of the launch path's menu.
void applyStart(const std::string& start) {
    if (start.empty()) return;
    FrontendManager::setEntry(FrontendManager::ENTRY_SPLASH_MENU);
    LoadingScene::setLoadingContent(start == "game"   ? LOADING_GAME
                                    : start == "help" ? LOADING_HELP
                                                      : LOADING_MENU);
}

// Launches the game and opens the scene --start asks for. False (said on standard error) when the game
// could not launch.
bool launch(AppDelegate& app, const Options& options) {
    if (!app.run()) {
        std::fprintf(stderr, "glintfall: the game could not launch (see the log above)\n");
        return false;
    }
    applyStart(options.start);
    return true;
}

// Every change was stored when it happened; the flush only makes sure of the last one. What was
// autoreleased since the last frame (all of the launch's when a script stops before its first frame)
// is released as that frame's end would have.
void shutDown() {
    engine::UserDefault::getInstance()->flush();
    engine::Director::getInstance()->end();
    engine::AutoreleasePool::getInstance().clear();
    engine::LabelTTF::closeFonts();
}

int runHeadless(const Options& options) {
    std::unique_ptr<engine::EglPbuffer> pbuffer;  // outlives the renderer that draws into it
    std::unique_ptr<engine::Renderer> renderer;
    if (options.renderer == "gles2") {
        std::string error;
        pbuffer = engine::EglPbuffer::create(640, 960, error);
        if (!pbuffer) {
            std::fprintf(stderr, "glintfall: no OpenGL ES 2 pbuffer: %s\n", error.c_str());
            return 1;
        }
        renderer = engine::Gles2Renderer::create(640, 960);
    } else {
        renderer = engine::SdlRenderer::createOffscreen(640, 960);
    }
    if (!renderer) {
        std::fprintf(stderr, "glintfall: cannot create the off-screen renderer\n");
        return 1;
    }
    AppDelegate app;
    if (!launch(app, options)) return 1;
    std::unique_ptr<FrameStats> stats = FrameStats::fromEnvironment(renderer.get());
    ScriptDriver driver(app, stats ? static_cast<engine::Renderer*>(stats.get()) : renderer.get(), std::cout,
                        std::cerr);
    // GLINTFALL_REDRAW_CHECK=FOLDER (or 1): the tests run their scripts under the window's redraw
    // policy and check each screenshot and the last frame against a full redraw.
    if (const char* check = std::getenv("GLINTFALL_REDRAW_CHECK"); check && *check)
        driver.checkRedraws(std::string(check) == "1" ? std::string() : std::string(check));
    int code = driver.runFile(options.script);
    shutDown();
    return code;
}

int runWindowed(const Options& options) {
    engine::DesktopWindow window;
    const engine::DrawingBackend backend = options.renderer == "gles2"      ? engine::DrawingBackend::Gles2
                                           : options.renderer == "sdl"      ? engine::DrawingBackend::Sdl
                                           : options.renderer == "software" ? engine::DrawingBackend::Software
                                                                            : engine::DrawingBackend::Auto;
    if (!window.open("Glintfall", 640, 960, backend)) {
        std::fprintf(stderr, "glintfall: %s\n", window.errorMessage().c_str());
        return 1;
    }
    AppDelegate app;
    if (!launch(app, options)) return 1;
    std::unique_ptr<FrameStats> stats = FrameStats::fromEnvironment(window.getRenderer());
    if (stats) engine::Director::getInstance()->setRenderer(stats.get());
    // Show the loading screen at once: its first frame builds the menu, which takes a while.
    engine::Director::getInstance()->drawScene();
    int code = 0;
    if (!options.script.empty()) {
        // A script in the window: its frames are stepped as fast as they come and drawn as they go.
        ScriptDriver driver(app, stats ? static_cast<engine::Renderer*>(stats.get()) : window.getRenderer(),
                            std::cout, std::cerr);
        if (stats) driver.setAfterFrame([&stats] { stats->afterFrame(); });
        code = driver.runFile(options.script);
    } else {
        window.run(
            app, stats ? std::function<void()>([&stats] { stats->afterFrame(); }) : std::function<void()>());
    }
    stats.reset();  // gives the director the window's renderer back before the window goes
    shutDown();
    window.close();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int exitCode = 0;
    if (!parseOptions(argc, argv, options, exitCode)) return exitCode;

    engine::Application::setCurrentLanguage(options.language.empty()   ? environmentLanguage()
                                            : options.language == "jp" ? engine::LanguageType::Japanese
                                                                       : engine::LanguageType::English);
    AssetRoots assets;
    if (!assets.find(AssetRoots::programDirectory(argv[0]))) {
        std::fprintf(stderr, "glintfall: cannot find the game's assets: %s\n", assets.error().c_str());
        return 1;
    }
    configureFiles(options, assets);
    // No JVM loads the desktop edition: its own host answers the game's calls.
    DesktopHost host(options.rankServer);
    host.setNetworkAddress(options.networkAddress);
    host.setStoreAnswer(options.sandboxStore == "failed"   ? DesktopHost::StoreAnswer::Failed
                        : options.sandboxStore == "silent" ? DesktopHost::StoreAnswer::Silent
                                                           : DesktopHost::StoreAnswer::Bought);
    NetWorkData::setRankServer(options.rankServer);
    Communication::setHost(&host);
    struct HostRegistration {
        ~HostRegistration() { Communication::setHost(nullptr); }
    } registration;
    const bool scripted = !options.script.empty();
    if (scripted) {
        // A scripted run is deterministic: its clock moves by exactly one frame interval a frame.
        engine::Clock::setSimulated(options.clock ? *options.clock * 1000 : engine::Clock::nowMilliseconds());
        host.setStoreDelayOnGameClock(true);
    } else if (options.clock) {
        std::fprintf(stderr, "glintfall: --clock only applies to scripted runs; using the real clock\n");
    }
    if (options.headless) {
        // No window, no speakers: the mixer runs on SDL's silent driver unless told otherwise.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        return runHeadless(options);
    }
    return runWindowed(options);
}
