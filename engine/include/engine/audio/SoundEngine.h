#pragma once
// The sound engine: short effects, played from a cache of decoded sounds, and one background music
// track. Sounds are relative file names, found through FileUtils.
//
// An effect handle names the sound file, not one playback: every play of one file gives the same
// non-zero handle, and stopping that handle stops every playback of the file. 0 means nothing was
// played (a missing or unreadable file, no audio device).
//
// Failures (no device, a missing file) are logged by the implementation and never reported to the
// caller as an error: every operation returns normally, so the game goes on without sound.
//
// Threading: game thread only.
#include <memory>
#include <string>

namespace engine {

class SoundEngine {
public:
    virtual ~SoundEngine() = default;
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // The installed engine; the SDL2_mixer one is installed on first use when none was.
    static SoundEngine* getInstance();
    // Replaces the installed engine (the program, tests). The previous one is ended and destroyed;
    // null leaves the slot empty, so that the next getInstance installs the default again.
    static void install(std::unique_ptr<SoundEngine> engine);
    // Ends and destroys the installed engine, if any (the application's shutdown).
    static void destroyInstance();

    // Decodes the file into the effect cache, so that its first play does not wait for the disk.
    virtual void preloadEffect(const std::string& path) = 0;
    // Stops the file's playbacks and drops it from the cache. Its handle stays the same for later plays.
    virtual void unloadEffect(const std::string& path) = 0;
    // Plays the file once, or until stopped when `loop`; loads it first when it is not cached.
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // 0 (silent) to 1 (full); values outside are clamped.
    virtual void setEffectsVolume(float volume) = 0;

    // Replaces the music track unless `path` is already the loaded one, and starts it from the start.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // Stops the music; `releaseData` also drops the loaded track, otherwise a later play reuses it.
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    // True while the track is playing and not paused.
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    // The application's time in the background. suspendDevice lets the audio device go, so that
    // nothing mixes silence all that time and a phone's audio hardware can sleep: effects stop, the
    // music's place is kept, and requests in between are dropped. resumeDevice opens the device again
    // where it was open, with the effects that were cached, and the music goes on from its place,
    // paused if it was paused. Each call is harmless twice.
    virtual void suspendDevice() = 0;
    virtual void resumeDevice() = 0;

    // Stops everything, releases every sound and the device. A later call starts afresh.
    virtual void end() = 0;

protected:
    SoundEngine() = default;
};

}  // namespace engine
