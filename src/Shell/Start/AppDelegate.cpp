/*
 * Carries the application through its life: launch sets up display, texts and sound, then hands
 * control to the scene registry, and the two background callbacks halt and restart frames and
 * music as a pair. Launch stops at the first failure and returns false.
 */
#include "Shell/Start/AppDelegate.h"

#include "Frontend/FrontendManager.h"
#include "Progress/PlayerProfile.h"
#include "Shell/LayerManager.h"
#include "Shell/SceneManager.h"
#include "Shell/SoundManager.h"
#include "Shell/Start/GameplayHooks.h"
#include "Shell/TextManager.h"
#include "Shell/VelLanguageMan.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Log.h"

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    engine::SoundEngine::destroyInstance();
}

// Any language but Japanese falls back to the English file, so a device set to French reads
// Language/en/loc-kit.plist.
const char* AppDelegate::localizationFileFor(engine::LanguageType language) {
    return language == engine::LanguageType::Japanese ? "Language/jp/loc-kit.plist"
                                                      : "Language/en/loc-kit.plist";
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
    director->setAnimationInterval(1.0 / 60);

    TextManager::loadLocalizationFile(localizationFileFor(getCurrentLanguage()));
    if (!VelLanguageMan::instance()->init(g_eLanguage)) {
        ENGINE_LOGE("AppDelegate", "the language table could not be loaded; nothing is shown");
        return false;
    }

    // The stored mute setting is applied before the first scene is requested, so a muted player
    // hears nothing from it.
    SoundManager::getInstance()->mute(PlayerProfile::loadSoundMute());

    // The entry must be set before the switch, because the menu is built later, from the loading
    // scene's first frame.
    FrontendManager::setEntry(FrontendManager::ENTRY_VERSION_CHECK);
    return SceneManager::getInstance()->switchThroughLoading(LOADING_MENU);
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    SoundManager::getInstance()->pauseBGMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    SoundManager::getInstance()->resumeBGMusic();
    // A round never resumes by itself: it comes back under its pause menu.
    if (LayerManager::getInstance()->getLayer(LAYER_HUD)) pauseRoundOnScreen();
}
