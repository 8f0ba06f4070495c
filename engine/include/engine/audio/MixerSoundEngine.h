#pragma once
// The sound engine on SDL2_mixer: effects are decoded chunks cached by file name and mixed on a pool
// of channels; the music is one Mix_Music stream read from memory.
//
// The audio device is opened on the first request (44100 Hz, 16-bit, stereo). Where there is none
// (no sound card, an unknown SDL_AUDIODRIVER), one warning is logged and every later request is
// dropped until end(). A file that cannot be found or decoded is logged once per name.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class MixerSoundEngine : public SoundEngine {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 32;

    MixerSoundEngine();
    ~MixerSoundEngine() override;

    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned handle) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic(bool releaseData) override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;

    void suspendDevice() override;
    void resumeDevice() override;

    void end() override;

    // Whether the device is open (it opens on the first request that needs it).
    bool isDeviceOpen() const { return m_state == DeviceState::Open; }
    // Whether some channel is playing the file of `handle` (paused channels count as playing).
    bool isEffectPlaying(unsigned handle) const;
    bool isEffectCached(const std::string& path) const;
    // Seconds into the music track, or a negative value when none is loaded.
    double musicPosition() const;

private:
    enum class DeviceState { Closed, Open, Unavailable };

    // Opens the device on first need; false when there is none (reported once).
    bool ensureDevice();
    // The cache key of `path`, or "" when the name is refused (reported once).
    std::string keyFor(const std::string& path);
    // The cached chunk for `key`, loading it on a miss; null when the file is missing or undecodable.
    Mix_Chunk* chunkFor(const std::string& key);
    unsigned handleFor(const std::string& key);
    void haltChunk(Mix_Chunk* chunk);
    void releaseMusic();
    // Halts and frees every chunk and the track's stream (its bytes stay), closes the device and quits
    // SDL's audio subsystem.
    void closeDevice();
    // Decodes the loaded track's bytes; false (reported once, the track released) when they do not decode.
    bool decodeMusic();
    void reportOnce(const std::string& key, const char* what);

    DeviceState m_state = DeviceState::Closed;
    bool m_audioSubsystem = false;  // SDL's audio subsystem was initialised here and is still up
    std::map<std::string, Mix_Chunk*> m_chunks;
    // Handles outlive the chunks (unload, end) so that a handle kept by a caller never names another file.
    std::map<std::string, unsigned> m_handles;
    std::map<unsigned, std::string> m_handlePaths;
    unsigned m_nextHandle = 1;
    std::set<std::string> m_reported;

    Mix_Music* m_music = nullptr;
    std::string m_musicKey;
    // Mix_Music decodes as it plays, so the file's bytes must live as long as the track; they also
    // outlive a suspension, so that the track comes back without the disk.
    std::string m_musicBytes;
    bool m_musicLoop = false;

    // What a suspension let go, to be brought back on resume.
    bool m_suspended = false;
    bool m_reopenOnResume = false;
    std::vector<std::string> m_cachedBeforeSuspend;
    bool m_musicPlayedBeforeSuspend = false;
    bool m_musicPausedBeforeSuspend = false;
    double m_musicPositionBeforeSuspend = 0;
    int m_effectsVolume;
    int m_musicVolume;
};

}  // namespace engine
