/*
 * Plays sound effects and one music track through SDL_mixer, opening the audio device when a sound
 * is first preloaded or played. Paths become normalized names, which key the cache of decoded
 * effects and identify the loaded track. Suspending closes the device after noting the cached
 * names and the music's position, and resuming decodes and restarts from those notes. Volumes,
 * handles and the track's file bytes live outside the device and survive its closing. Without a
 * device, play calls return early and sound stays off.
 */
#include "engine/audio/MixerSoundEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace engine {

namespace {

constexpr const char* kTag = "Audio";

int mixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

MixerSoundEngine::MixerSoundEngine() : m_effectsVolume(MIX_MAX_VOLUME), m_musicVolume(MIX_MAX_VOLUME) {}

MixerSoundEngine::~MixerSoundEngine() {
    end();
}

// Opens the device on demand. A failure is remembered as Unavailable, so later calls return at
// once instead of trying again, until closeDevice() resets the state. While suspended nothing may
// open it.
bool MixerSoundEngine::ensureDevice() {
    if (m_state == DeviceState::Open) return true;
    if (m_state == DeviceState::Unavailable || m_suspended) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENGINE_LOGW(kTag, "no audio device (%s): sound stays off", SDL_GetError());
        m_state = DeviceState::Unavailable;
        return false;
    }
    // Noted apart from the state, because the subsystem stays up even when opening the device
    // fails and closeDevice() must still quit it.
    m_audioSubsystem = true;
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        ENGINE_LOGW(kTag, "cannot open the audio device (%s): sound stays off", Mix_GetError());
        // The subsystem is left up until end(): quitting it joins SDL's ALSA hotplug thread, which
        // wakes every 100 ms, and that wait (0 to 100 ms, 50 on average) fell in the middle of the
        // launch on every machine without a sound device.
        m_state = DeviceState::Unavailable;
        return false;
    }
    // The channels must exist before their volume is set, as -1 reaches only those allocated.
    // Volumes chosen while the device was closed take effect here.
    Mix_AllocateChannels(kChannels);
    Mix_Volume(-1, m_effectsVolume);
    Mix_VolumeMusic(m_musicVolume);
    m_state = DeviceState::Open;
    return true;
}

void MixerSoundEngine::reportOnce(const std::string& key, const char* what) {
    // The message is part of the key, so one name can be reported once for each kind of failure.
    // insert() yields false for a repeat, which keeps a sound played often from flooding the log.
    if (m_reported.insert(std::string(what) + '\n' + key).second)
        ENGINE_LOGE(kTag, "%s \"%s\"", what, key.c_str());
}

std::string MixerSoundEngine::keyFor(const std::string& path) {
    std::string key = FileUtils::normalizeName(path);
    if (key.empty()) reportOnce(path, "refused sound name");
    return key;
}

// A handle stands for a sound's name, not for one playback: playing the same effect twice returns
// the same number, and stopping it silences both.
unsigned MixerSoundEngine::handleFor(const std::string& key) {
    auto found = m_handles.find(key);
    if (found != m_handles.end()) return found->second;
    unsigned handle = m_nextHandle++;
    m_handles.emplace(key, handle);
    m_handlePaths.emplace(handle, key);
    return handle;
}

// Only successes are cached. After a failure the next call reads the file again, though the log
// stays quiet.
Mix_Chunk* MixerSoundEngine::chunkFor(const std::string& key) {
    auto found = m_chunks.find(key);
    if (found != m_chunks.end()) return found->second;
    std::string bytes;
    if (!FileUtils::getInstance()->getFileData(key, bytes)) {
        reportOnce(key, "missing sound");
        return nullptr;
    }
    // Mix_LoadWAV_RW decodes the whole file into the chunk's own buffer, so the bytes may go after it.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_mixer close the stream, whether or not decoding succeeds.
    Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (!chunk) {
        reportOnce(key, "cannot decode sound");
        return nullptr;
    }
    m_chunks.emplace(key, chunk);
    return chunk;
}

void MixerSoundEngine::haltChunk(Mix_Chunk* chunk) {
    // An argument of -1 only asks for the number of channels and changes nothing.
    const int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel) {
        // Mix_GetChunk() still returns the last chunk of a channel that has finished, so
        // Mix_Playing() is asked first.
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) Mix_HaltChannel(channel);
    }
}

void MixerSoundEngine::preloadEffect(const std::string& path) {
    if (!ensureDevice()) return;
    std::string key = keyFor(path);
    if (!key.empty()) chunkFor(key);
}

void MixerSoundEngine::unloadEffect(const std::string& path) {
    // No device check is needed: the cache is empty whenever the device is closed.
    auto found = m_chunks.find(FileUtils::normalizeName(path));
    if (found == m_chunks.end()) return;
    // Freeing a chunk that a channel still mixes would read freed memory on the audio thread.
    haltChunk(found->second);
    Mix_FreeChunk(found->second);
    m_chunks.erase(found);
}

// Returns 0 when the effect could not be started.
unsigned MixerSoundEngine::playEffect(const std::string& path, bool loop) {
    if (!ensureDevice()) return 0;
    std::string key = keyFor(path);
    if (key.empty()) return 0;
    Mix_Chunk* chunk = chunkFor(key);
    if (!chunk) return 0;
    const int loops = loop ? -1 : 0;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0) {
        // Every channel is busy: a new sound matters more to the player than the oldest one.
        int oldest = Mix_GroupOldest(-1);
        // Mix_GroupOldest() gives -1 when no channel is playing.
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, chunk, loops);
        }
    }
    if (channel < 0) {
        ENGINE_LOGW(kTag, "cannot play \"%s\": %s", key.c_str(), Mix_GetError());
        return 0;
    }
    return handleFor(key);
}

void MixerSoundEngine::stopEffect(unsigned handle) {
    if (m_state != DeviceState::Open) return;
    // Goes from handle to name to chunk, so a handle stays usable after a suspend and resume, when
    // the same sound is decoded into a new chunk. An unloaded sound has no chunk, and nothing
    // happens.
    auto path = m_handlePaths.find(handle);
    if (path == m_handlePaths.end()) return;
    auto chunk = m_chunks.find(path->second);
    if (chunk != m_chunks.end()) haltChunk(chunk->second);
}

bool MixerSoundEngine::isEffectPlaying(unsigned handle) const {
    if (m_state != DeviceState::Open) return false;
    auto path = m_handlePaths.find(handle);
    if (path == m_handlePaths.end()) return false;
    auto chunk = m_chunks.find(path->second);
    if (chunk == m_chunks.end()) return false;
    const int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel) {
        // Mix_Playing() also counts paused channels, so a paused effect is reported as playing.
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk->second) return true;
    }
    return false;
}

bool MixerSoundEngine::isEffectCached(const std::string& path) const {
    return m_chunks.count(FileUtils::normalizeName(path)) != 0;
}

void MixerSoundEngine::stopAllEffects() {
    if (m_state == DeviceState::Open) Mix_HaltChannel(-1);
}

void MixerSoundEngine::pauseAllEffects() {
    if (m_state == DeviceState::Open) Mix_Pause(-1);
}

void MixerSoundEngine::resumeAllEffects() {
    if (m_state == DeviceState::Open) Mix_Resume(-1);
}

void MixerSoundEngine::setEffectsVolume(float volume) {
    m_effectsVolume = mixVolume(volume);
    if (m_state == DeviceState::Open) Mix_Volume(-1, m_effectsVolume);
}

void MixerSoundEngine::releaseMusic() {
    // The track is freed before its bytes are cleared, because its stream reads from them.
    if (m_music) {
        Mix_HaltMusic();
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
    m_musicKey.clear();
    m_musicBytes.clear();
    m_musicBytes.shrink_to_fit();
}

// Needs the file's bytes already in m_musicBytes. On failure the name and bytes are dropped too,
// so the next play reads the file again; the report comes first because releaseMusic() clears the
// name.
bool MixerSoundEngine::decodeMusic() {
    SDL_RWops* stream = SDL_RWFromConstMem(m_musicBytes.data(), static_cast<int>(m_musicBytes.size()));
    m_music = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    if (m_music) return true;
    reportOnce(m_musicKey, "cannot decode music");
    releaseMusic();
    return false;
}

void MixerSoundEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (!ensureDevice()) return;
    std::string key = keyFor(path);
    if (key.empty()) return;
    // The same track is not read again: its bytes are still in memory, even if the device was
    // closed in between and only the decoding is missing.
    if (key != m_musicKey) {
        releaseMusic();
        // Read straight into the member: the track's stream points into these bytes while it lives.
        if (!FileUtils::getInstance()->getFileData(key, m_musicBytes)) {
            reportOnce(key, "missing music");
            releaseMusic();
            return;
        }
        // Set only after a successful read, so a name here means that m_musicBytes holds that
        // track.
        m_musicKey = key;
    }
    if (!m_music && !decodeMusic()) return;
    m_musicLoop = loop;
    // The two play functions count differently: for music 1 means one play, while for a channel 0
    // means no repeats.
    if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0)
        ENGINE_LOGW(kTag, "cannot play \"%s\": %s", key.c_str(), Mix_GetError());
}

void MixerSoundEngine::pauseBackgroundMusic() {
    if (m_state == DeviceState::Open) Mix_PauseMusic();
}

void MixerSoundEngine::resumeBackgroundMusic() {
    if (m_state == DeviceState::Open) Mix_ResumeMusic();
}

void MixerSoundEngine::stopBackgroundMusic(bool releaseData) {
    if (m_state != DeviceState::Open) return;
    Mix_HaltMusic();
    // Without this the track stays loaded, and playing it again needs neither reading nor
    // decoding.
    if (releaseData) releaseMusic();
}

bool MixerSoundEngine::isBackgroundMusicPlaying() const {
    return m_state == DeviceState::Open && m_music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void MixerSoundEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = mixVolume(volume);
    if (m_state == DeviceState::Open) Mix_VolumeMusic(m_musicVolume);
}

double MixerSoundEngine::musicPosition() const {
    // -1 stands for no position, which is also SDL_mixer's answer for a format that cannot tell
    // one.
    return m_state == DeviceState::Open && m_music ? Mix_GetMusicPosition(m_music) : -1;
}

void MixerSoundEngine::suspendDevice() {
    if (m_suspended) return;
    // Set even when no device is open, so that ensureDevice() refuses to open one in the
    // background.
    m_suspended = true;
    m_reopenOnResume = m_state == DeviceState::Open;
    if (!m_reopenOnResume) return;
    m_cachedBeforeSuspend.clear();
    for (const auto& entry : m_chunks) m_cachedBeforeSuspend.push_back(entry.first);
    // All of this must be read before closeDevice() frees the track. Mix_PlayingMusic() is true
    // for a paused track as well, so the pause is noted separately.
    m_musicPlayedBeforeSuspend = m_music && Mix_PlayingMusic();
    m_musicPausedBeforeSuspend = m_musicPlayedBeforeSuspend && Mix_PausedMusic();
    m_musicPositionBeforeSuspend = m_musicPlayedBeforeSuspend ? Mix_GetMusicPosition(m_music) : 0;
    // The chunks are converted to the format the device gave; the next device may give another, so
    // they are decoded again rather than kept. Quitting the subsystem also ends SDL's hotplug thread,
    // which would otherwise wake every 100 ms.
    closeDevice();
    ENGINE_LOGI(kTag, "the audio device is let go while in the background");
}

void MixerSoundEngine::resumeDevice() {
    if (!m_suspended) return;
    // Cleared before ensureDevice(), which refuses to open anything while it is set.
    m_suspended = false;
    if (!m_reopenOnResume) return;
    m_reopenOnResume = false;
    if (!ensureDevice()) return;
    // Refills the cache only; effects cut off by the suspend are not started again.
    for (const std::string& key : m_cachedBeforeSuspend) chunkFor(key);
    m_cachedBeforeSuspend.clear();
    // A track that was loaded but not playing is left undecoded until playBackgroundMusic() asks
    // for it.
    if (!m_musicPlayedBeforeSuspend || m_musicKey.empty() || !decodeMusic()) return;
    // Silent until it stands where it was, so that a track paused before is not heard for a buffer.
    Mix_VolumeMusic(0);
    if (Mix_PlayMusic(m_music, m_musicLoop ? -1 : 1) != 0) {
        ENGINE_LOGW(kTag, "cannot play \"%s\" again: %s", m_musicKey.c_str(), Mix_GetError());
    } else {
        // SDL_mixer 2.6 seeks a WAV track to the whole second below: the track may repeat up to a second.
        if (m_musicPositionBeforeSuspend > 0 && Mix_SetMusicPosition(m_musicPositionBeforeSuspend) != 0)
            ENGINE_LOGI(kTag, "\"%s\" starts over: %s", m_musicKey.c_str(), Mix_GetError());
        if (m_musicPausedBeforeSuspend) Mix_PauseMusic();
    }
    Mix_VolumeMusic(m_musicVolume);
}

// Frees everything decoded before Mix_CloseAudio(), but keeps the track's name and bytes so that
// resumeDevice() can decode it again.
void MixerSoundEngine::closeDevice() {
    if (m_state == DeviceState::Open) {
        Mix_HaltChannel(-1);
        for (auto& entry : m_chunks) Mix_FreeChunk(entry.second);
        if (m_music) {
            Mix_HaltMusic();
            Mix_FreeMusic(m_music);
            m_music = nullptr;
        }
        Mix_CloseAudio();
    }
    m_chunks.clear();
    if (m_audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_audioSubsystem = false;
    m_state = DeviceState::Closed;
}

void MixerSoundEngine::end() {
    // Comes first: it frees the track while the device is still open, so releaseMusic() finds
    // m_music null and only drops the name and bytes.
    closeDevice();
    releaseMusic();  // the track's bytes, which outlive the device
    m_reported.clear();
    m_suspended = false;
    m_reopenOnResume = false;
    m_cachedBeforeSuspend.clear();
}

}  // namespace engine
