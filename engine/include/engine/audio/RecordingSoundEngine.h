#pragma once
// A sound engine without a device, for tests: it records every request in order and answers as the
// real one would (one stable non-zero handle per file name, 0 for a file marked missing, the music's
// playing state), so that a test can check what the game asked to hear.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundEngine.h"

namespace engine {

class RecordingSoundEngine : public SoundEngine {
public:
    enum class Op {
        PreloadEffect,
        UnloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        SetEffectsVolume,
        PlayMusic,
        PauseMusic,
        ResumeMusic,
        StopMusic,
        SetMusicVolume,
        SuspendDevice,
        ResumeDevice,
        End
    };

    struct Call {
        Op op;
        std::string path;     // effect or music file, where the request names one
        bool loop = false;    // plays: looping; StopMusic: releaseData
        unsigned handle = 0;  // PlayEffect: the handle returned; StopEffect: the handle given
        float volume = 0.0f;  // the volume setters
    };

    static const char* opName(Op op);

    RecordingSoundEngine() = default;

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
    bool isBackgroundMusicPlaying() const override {
        return m_musicPlaying && !m_musicPaused && !m_suspended;
    }
    void setBackgroundMusicVolume(float volume) override;

    // While suspended, plays return 0 and the music does not play, as with the device let go.
    void suspendDevice() override;
    void resumeDevice() override;
    bool isSuspended() const { return m_suspended; }

    void end() override;

    // Plays of `path` return 0 from now on, as for a file that is not there.
    void markMissing(const std::string& path) { m_missing.insert(path); }

    const std::vector<Call>& calls() const { return m_calls; }
    // The calls of one kind, in order.
    std::vector<Call> callsOf(Op op) const;
    void clear() { m_calls.clear(); }
    // The music file loaded, "" when none is (never played, or stopped with releaseData).
    const std::string& musicPath() const { return m_musicPath; }
    bool isMusicPaused() const { return m_musicPlaying && m_musicPaused; }
    // The handle the next play of `path` would return (0 when it is marked missing).
    unsigned handleOf(const std::string& path);

private:
    void record(Op op, const std::string& path = std::string(), bool loop = false, unsigned handle = 0,
                float volume = 0.0f);

    std::vector<Call> m_calls;
    std::map<std::string, unsigned> m_handles;
    unsigned m_nextHandle = 1;
    std::set<std::string> m_missing;
    std::string m_musicPath;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    bool m_suspended = false;
};

}  // namespace engine
