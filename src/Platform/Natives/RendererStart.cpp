#include "Platform/Natives/RendererStart.h"

#include "Shell/Start/AppDelegate.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"

namespace {

// The application object lives as long as the process: the host never unloads the library.
AppDelegate* g_application = nullptr;

}  // namespace

bool RendererStart::onSurfaceReady(int width, int height) {
    engine::Director* director = engine::Director::getInstance();
    if (width > 0 && height > 0) director->setFrameSize(engine::Size(float(width), float(height)));
    if (!g_application) {
        g_application = new AppDelegate();
        if (!g_application->run()) {
            ENGINE_LOGE("RendererStart", "the game could not launch");
            return false;
        }
        return true;
    }
    // The context was lost: every texture's renderer copy is made again on its next draw from the
    // pixels each texture keeps, so the whole picture only has to be drawn anew.
    director->invalidateFrame();
    g_application->applicationWillEnterForeground();
    return true;
}

bool RendererStart::hasLaunched() {
    return g_application != nullptr;
}

void RendererStart::reset() {
    delete g_application;
    g_application = nullptr;
}
