#pragma once
// Every sound of the game, by number, played through the engine's installed sound engine and silenced
// by the player's mute setting. The manager wraps the engine rather than being one, so that tests and
// the program choose the engine (engine::SoundEngine::install) without touching the game.
//
// Threading: game thread only.
#include <map>

// The index into SoundManager::sSoundName. Fixed to int, so that a number from outside the table is a
// value the manager can check and drop rather than undefined behaviour.
enum SoundId : int {
    SOUND_COMBO_EVENT_BG = 0,
    SOUND_ADD_SCORE = 1,
    SOUND_BUTTON = 2,
    SOUND_LEVEL_UP = 3,
    SOUND_DESTORY_LIFE = 4,
    SOUND_ADD_EXP = 5,
    SOUND_TAP1 = 6,
    SOUND_TAP2 = 7,
    SOUND_TAP3 = 8,
    SOUND_TAP4 = 9,
    SOUND_TAP5 = 10,
    SOUND_TAP6 = 11,
    SOUND_TAP7 = 12,
    SOUND_TAP8 = 13,
    SOUND_TAP9 = 14,
    SOUND_TAP10 = 15,
    SOUND_INVALID_TAP = 16,
    SOUND_DROP_GROUND = 17,
    SOUND_COMBO_TRIGGERED = 18,
    SOUND_EVENT_TAP = 19,
    SOUND_EXPLOSIVE_PROP = 20,
    SOUND_HINT = 21,
    SOUND_READY = 22,
    SOUND_GO = 23,
    SOUND_TIME_UP = 24,
    SOUND_TIME_ALARM1 = 25,
    SOUND_COUNT = 26
};

class SoundManager {
public:
    static const char* const sSoundName[SOUND_COUNT];

    // Created on first use, not muted; the launch mutes it as the player's setting says. Lives until the
    // process ends.
    static SoundManager* getInstance();
    // Drops the manager so that the next getInstance builds it afresh from the profile. For tests.
    static void destroyInstance();

    // Effects. A request while muted, or with an id outside the table, is dropped.
    void playSFX(SoundId id, bool loop);
    // Stops the sound if it was ever played; otherwise does nothing.
    void stopSFX(SoundId id);
    void stopAllSFX();

    // The one music track.
    void playBGMusic(SoundId id, bool loop);
    void pauseBGMusic();
    void resumeBGMusic();
    // Stops the music and releases its data.
    void stopBGMusic();

    // Turning on stops every effect and the music (which stays loaded); turning off restarts nothing.
    void mute(bool on);
    bool isMuted() const { return m_muted; }

    // The loading scene's preloading of an area's sounds as effects (honoured while muted, so that
    // unmuting mid-area is heard without a stall).
    void preloadEffect(SoundId id);
    void unloadEffect(SoundId id);

    // The id last started with playBGMusic, or -1 when none was.
    int getCurrentMusic() const { return m_currentMusic; }
    // The handle recorded for `id` at its first heard play, or 0.
    unsigned getEffectHandle(SoundId id) const;

    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

private:
    SoundManager() = default;

    static bool isValid(SoundId id) { return id >= 0 && id < SOUND_COUNT; }

    bool m_muted = false;
    int m_currentMusic = -1;
    // First handle per sound: the engine's handle names the file, so later plays give the same one.
    std::map<SoundId, unsigned> m_playingEffects;
};
