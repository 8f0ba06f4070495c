#pragma once
// The game's application object: launch, and the moves to and from the background.
#include "engine/app/Application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The text dictionary launch picks for a device language.
    static const char* localizationFileFor(engine::LanguageType language);
    // The language table's column launch shows for a device language.
    static int languageTableIndexFor(engine::LanguageType language);
};
