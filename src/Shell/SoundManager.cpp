/*
 * Plays sounds by number: an id is checked, turned into a file path through sSoundName and passed
 * to the installed sound engine. The mute flag stops new plays here, before the engine is asked,
 * while stop, pause and resume calls pass through regardless. Handles of heard effects are kept in
 * a map, which is how a later stopSFX finds what to stop.
 */
#include "Shell/SoundManager.h"

#include "engine/audio/SoundEngine.h"

namespace {

SoundManager* g_instance = nullptr;

engine::SoundEngine* soundEngine() {
    return engine::SoundEngine::getInstance();
}

}  // namespace

// Indexed by SoundId, so the order must match the enum: SOUND_TAP3 is 8 and entry 8, counting from
// 0, is tap3.wav. Adding a sound means changing both.
const char* const SoundManager::sSoundName[SOUND_COUNT] = {
    "sounds/combo_event_bg.wav",
    "sounds/add_score.wav",
    "sounds/button.wav",
    "sounds/level_up.wav",
    "sounds/destory_life.wav",
    "sounds/add_exp.wav",
    "sounds/tap1.wav",
    "sounds/tap2.wav",
    "sounds/tap3.wav",
    "sounds/tap4.wav",
    "sounds/tap5.wav",
    "sounds/tap6.wav",
    "sounds/tap7.wav",
    "sounds/tap8.wav",
    "sounds/tap9.wav",
    "sounds/tap10.wav",
    "sounds/invalid_tap.wav",
    "sounds/drop_ground.wav",
    "sounds/combo_triggered.wav",
    "sounds/event_tap.wav",
    "sounds/explosive_prop.wav",
    "sounds/hint.wav",
    "sounds/ready.wav",
    "sounds/go.wav",
    "sounds/time_up.wav",
    "sounds/time_alarm1.wav",
};

SoundManager* SoundManager::getInstance() {
    if (!g_instance) {
        g_instance = new SoundManager();
    }
    return g_instance;
}

// The next manager starts unmuted, with no recorded handles and no current music, until mute is
// called on it again.
void SoundManager::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void SoundManager::playSFX(SoundId id, bool loop) {
    if (m_muted || !isValid(id)) return;
    unsigned handle = soundEngine()->playEffect(sSoundName[id], loop);
    // A play that was not heard (missing file, no device) leaves no handle to stop later.
    if (handle != 0) m_playingEffects.emplace(id, handle);
}

void SoundManager::stopSFX(SoundId id) {
    auto found = m_playingEffects.find(id);
    // The entry stays in the map after the stop, so getEffectHandle still returns the handle and a
    // repeated stop reaches the engine again.
    if (found != m_playingEffects.end()) soundEngine()->stopEffect(found->second);
}

void SoundManager::stopAllSFX() {
    soundEngine()->stopAllEffects();
}

void SoundManager::playBGMusic(SoundId id, bool loop) {
    // A request dropped here also leaves m_currentMusic as it was. The id is likewise kept when
    // the music is stopped or muted, so it tells what was last started, not what is playing.
    if (m_muted || !isValid(id)) return;
    soundEngine()->playBackgroundMusic(sSoundName[id], loop);
    m_currentMusic = id;
}

void SoundManager::pauseBGMusic() {
    soundEngine()->pauseBackgroundMusic();
}

void SoundManager::resumeBGMusic() {
    soundEngine()->resumeBackgroundMusic();
}

void SoundManager::stopBGMusic() {
    soundEngine()->stopBackgroundMusic(true);
}

void SoundManager::mute(bool on) {
    m_muted = on;
    if (!on) return;
    soundEngine()->stopAllEffects();
    soundEngine()->stopBackgroundMusic(false);
}

void SoundManager::preloadEffect(SoundId id) {
    if (isValid(id)) soundEngine()->preloadEffect(sSoundName[id]);
}

void SoundManager::unloadEffect(SoundId id) {
    if (isValid(id)) soundEngine()->unloadEffect(sSoundName[id]);
}

unsigned SoundManager::getEffectHandle(SoundId id) const {
    auto found = m_playingEffects.find(id);
    return found == m_playingEffects.end() ? 0 : found->second;
}
