/*
 * Plays no sound: each effect, music, volume and device request is appended to m_calls with its
 * arguments, and callsOf later picks out one kind in the order made. Beside the log, a small model
 * of the engine is kept: which path has which handle, which music is current and whether it plays
 * or is paused, and whether the device is suspended. Paths in m_missing and a suspended device
 * make effects fail with handle 0, yet the failed request is still logged.
 */
#include "engine/audio/RecordingSoundEngine.h"

namespace engine {

const char* RecordingSoundEngine::opName(Op op) {
    switch (op) {
        case Op::PreloadEffect: return "PreloadEffect";
        case Op::UnloadEffect: return "UnloadEffect";
        case Op::PlayEffect: return "PlayEffect";
        case Op::StopEffect: return "StopEffect";
        case Op::StopAllEffects: return "StopAllEffects";
        case Op::PauseAllEffects: return "PauseAllEffects";
        case Op::ResumeAllEffects: return "ResumeAllEffects";
        case Op::SetEffectsVolume: return "SetEffectsVolume";
        case Op::PlayMusic: return "PlayMusic";
        case Op::PauseMusic: return "PauseMusic";
        case Op::ResumeMusic: return "ResumeMusic";
        case Op::StopMusic: return "StopMusic";
        case Op::SetMusicVolume: return "SetMusicVolume";
        case Op::SuspendDevice: return "SuspendDevice";
        case Op::ResumeDevice: return "ResumeDevice";
        case Op::End: return "End";
    }
    // Reached only by a value outside the listed operations, so the caller still gets a printable
    // string and never null.
    return "?";
}

void RecordingSoundEngine::record(Op op, const std::string& path, bool loop, unsigned handle, float volume) {
    m_calls.push_back(Call{op, path, loop, handle, volume});
}

std::vector<RecordingSoundEngine::Call> RecordingSoundEngine::callsOf(Op op) const {
    std::vector<Call> out;
    for (const Call& call : m_calls) {
        if (call.op == op) out.push_back(call);
    }
    return out;
}

// The first request for a path takes the next number and later ones get the same number back, so
// two plays of one effect share a handle. A path in m_missing yields 0 and uses up no number.
unsigned RecordingSoundEngine::handleOf(const std::string& path) {
    if (m_missing.count(path)) return 0;
    auto found = m_handles.find(path);
    if (found != m_handles.end()) return found->second;
    return m_handles.emplace(path, m_nextHandle++).first->second;
}

void RecordingSoundEngine::preloadEffect(const std::string& path) {
    record(Op::PreloadEffect, path);
}

void RecordingSoundEngine::unloadEffect(const std::string& path) {
    record(Op::UnloadEffect, path);
}

unsigned RecordingSoundEngine::playEffect(const std::string& path, bool loop) {
    // While suspended, handleOf is not called, so a refused play assigns no handle to a new path.
    unsigned handle = m_suspended ? 0 : handleOf(path);
    record(Op::PlayEffect, path, loop, handle);
    return handle;
}

void RecordingSoundEngine::stopEffect(unsigned handle) {
    record(Op::StopEffect, std::string(), false, handle);
}

void RecordingSoundEngine::stopAllEffects() {
    record(Op::StopAllEffects);
}

void RecordingSoundEngine::pauseAllEffects() {
    record(Op::PauseAllEffects);
}

void RecordingSoundEngine::resumeAllEffects() {
    record(Op::ResumeAllEffects);
}

void RecordingSoundEngine::setEffectsVolume(float volume) {
    record(Op::SetEffectsVolume, std::string(), false, 0, volume);
}

void RecordingSoundEngine::playBackgroundMusic(const std::string& path, bool loop) {
    record(Op::PlayMusic, path, loop);
    // Music that cannot be found leaves the current track and its flags as they were; only the log
    // shows the attempt.
    if (m_missing.count(path)) return;
    m_musicPath = path;
    m_musicPlaying = true;
    m_musicPaused = false;
}

void RecordingSoundEngine::pauseBackgroundMusic() {
    record(Op::PauseMusic);
    m_musicPaused = true;
}

void RecordingSoundEngine::resumeBackgroundMusic() {
    record(Op::ResumeMusic);
    m_musicPaused = false;
}

void RecordingSoundEngine::stopBackgroundMusic(bool releaseData) {
    // The log entry carries releaseData in its loop field. It must be made before the path is
    // cleared below, or it would lose the name of the stopped track.
    record(Op::StopMusic, m_musicPath, releaseData);
    m_musicPlaying = false;
    m_musicPaused = false;
    if (releaseData) m_musicPath.clear();
}

void RecordingSoundEngine::setBackgroundMusicVolume(float volume) {
    record(Op::SetMusicVolume, std::string(), false, 0, volume);
}

void RecordingSoundEngine::suspendDevice() {
    record(Op::SuspendDevice);
    m_suspended = true;
}

void RecordingSoundEngine::resumeDevice() {
    record(Op::ResumeDevice);
    m_suspended = false;
}

// Resets the music and suspension state but keeps the log and the assigned handles, so calls can
// still be examined afterwards.
void RecordingSoundEngine::end() {
    record(Op::End);
    m_suspended = false;
    m_musicPath.clear();
    m_musicPlaying = false;
    m_musicPaused = false;
}

}  // namespace engine
