#pragma once
// The application object: the game derives from it and answers the three moments of its life. One
// exists at a time; the backend (the desktop program, the host's renderer callback, the headless
// driver) creates it, calls run() once and then drives the director's frames.
namespace engine {

enum class LanguageType { English, Chinese, Japanese, Korean, French, German, Spanish, Other };

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application object, or null.
    static Application* getInstance();

    // Launch: true when the first scene runs.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app lost the foreground (window hidden or focus lost on the desktop, onPause on a phone).
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Launches the application; the frames are the backend's to step.
    bool run();
    // What a backend calls when the app loses and regains the foreground: the callbacks above, with the
    // sound device let go in between (after the game has paused its music, so that its place is kept
    // as paused, and back before the game resumes it).
    void enterBackground();
    void enterForeground();

    // The device language. The backend sets it (from the host, the desktop's --lang or its locale).
    static void setCurrentLanguage(LanguageType language);
    static LanguageType getCurrentLanguage();
    // "ja_JP.UTF-8", "jp", "en-US", … to a language.
    static LanguageType languageFromLocale(const char* locale);
};

}  // namespace engine
