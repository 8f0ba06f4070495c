#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/MixerSoundEngine.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had) m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

}  // namespace

// Quitting SDL's audio subsystem joins its device-watching thread, which wakes only every 100 ms:
// on a machine without a sound device that wait fell in the middle of the launch. The subsystem stays
// up after a failed opening and goes with end().
TEST(AudioDeviceFailure, AFailedOpeningLeavesTheAudioSubsystemUpUntilTheEngineEnds) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "another user holds the audio subsystem";
    // SDL's file driver, pointed at a folder that does not exist: initialising works, opening fails.
    ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironment file("SDL_DISKAUDIOFILE", "/nonexistent-folder/glintfall-sound.raw");
    engine::MixerSoundEngine sound;
    EXPECT_EQ(sound.playEffect("sounds/button.wav", false), 0u);
    EXPECT_FALSE(sound.isDeviceOpen());
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the subsystem was quit at once, in the launch";
    EXPECT_EQ(sound.playEffect("sounds/button.wav", false), 0u) << "a failed device is not tried again";
    sound.end();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "end() leaves the subsystem up";
}
