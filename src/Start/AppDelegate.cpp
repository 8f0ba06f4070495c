#include "Start/AppDelegate.h"

#include "Frontend/FrontendManager.h"
#include "Platform/Communication.h"
#include "Progress/PlayerProfile.h"
#include "Shell/LanguageOverlay.h"
#include "Shell/LayerManager.h"
#include "Shell/SceneManager.h"
#include "Shell/SoundManager.h"
#include "Shell/TextManager.h"
#include "Shell/VelLanguageMan.h"
#include "Start/GameplayHooks.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Log.h"

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    engine::SoundEngine::destroyInstance();
}

const char* AppDelegate::localizationFileFor(engine::LanguageType language) {
    return language == engine::LanguageType::Japanese ? "Language/jp/loc-kit.plist"
                                                      : "Language/en/loc-kit.plist";
}

int AppDelegate::languageTableIndexFor(engine::LanguageType language) {
    // The texts the game offers are English and Japanese; the language table's other columns would
    // mix with the English dictionary on one screen.
    return language == engine::LanguageType::Japanese ? VelLanguageMan::LANG_JAPANESE
                                                      : VelLanguageMan::LANG_ENGLISH;
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
    director->setAnimationInterval(1.0 / 60);

    // The layouts' texts and the pictures with words follow the language the host or the command
    // line chose, as the run-time texts do: one screen never mixes two languages.
    engine::LanguageType language = getCurrentLanguage();
    g_eLanguage = languageTableIndexFor(language);
    LanguageOverlay::apply(LanguageOverlay::codeFor(g_eLanguage));
    TextManager::loadLocalizationFile(localizationFileFor(language));
    if (!VelLanguageMan::instance()->init(g_eLanguage)) {
        ENGINE_LOGE("AppDelegate", "the language table could not be loaded; nothing is shown");
        return false;
    }

    SoundManager::getInstance()->mute(PlayerProfile::loadSoundMute());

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
    // A store's sheet over the game is what sent it away, most likely: its answer comes from now on.
    Communication::getInstance()->restartPurchaseWait();
    // A round never resumes by itself: it comes back under its pause menu.
    if (LayerManager::getInstance()->getLayer(LAYER_HUD)) pauseRoundOnScreen();
}
