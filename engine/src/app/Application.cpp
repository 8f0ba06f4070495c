#include "engine/app/Application.h"

#include <cctype>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/audio/SoundEngine.h"
#include "engine/base/Assert.h"

namespace engine {
namespace {

Application* g_application = nullptr;
LanguageType g_language = LanguageType::English;

// Decoded pictures are large and short-lived: a window's renderer copies them and they are freed at
// once. glibc raises its mmap threshold to the size of every mapped block freed (up to 32 MB), so after
// the first picture the next ones came from the heap and left their pages behind in it: 5.5 MB of the
// menu's resident memory. A fixed threshold keeps every block from 256 KB up (a 256 x 256 picture) in a
// mapping of its own, returned whole when freed.
void keepLargeBlocksMapped() {
#if defined(__GLIBC__)
    constexpr int kLargeBlock = 256 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

}  // namespace

Application::Application() {
    ENGINE_ASSERT(!g_application, "only one application object may exist at a time");
    g_application = this;
    keepLargeBlocksMapped();
}

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() {
    return g_application;
}

bool Application::run() {
    return applicationDidFinishLaunching();
}

void Application::enterBackground() {
    applicationDidEnterBackground();
    SoundEngine::getInstance()->suspendDevice();
}

void Application::enterForeground() {
    SoundEngine::getInstance()->resumeDevice();
    applicationWillEnterForeground();
}

void Application::setCurrentLanguage(LanguageType language) {
    g_language = language;
}

LanguageType Application::getCurrentLanguage() {
    return g_language;
}

LanguageType Application::languageFromLocale(const char* locale) {
    if (!locale) return LanguageType::English;
    std::string code;
    for (const char* p = locale; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p)
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if (code == "ja" || code == "jp" || code == "japanese") return LanguageType::Japanese;
    if (code == "zh" || code == "chinese") return LanguageType::Chinese;
    if (code == "ko" || code == "korean") return LanguageType::Korean;
    if (code == "fr") return LanguageType::French;
    if (code == "de") return LanguageType::German;
    if (code == "es") return LanguageType::Spanish;
    if (code == "en" || code == "english" || code.empty() || code == "c" || code == "posix")
        return LanguageType::English;
    return LanguageType::Other;
}

}  // namespace engine
