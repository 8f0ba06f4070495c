/*
 * Holds the one current engine, owned by a function-local static. A MixerSoundEngine is created on
 * demand when getInstance finds none, which also happens after destroyInstance.
 */
#include "engine/audio/SoundEngine.h"

#include "engine/audio/MixerSoundEngine.h"

namespace engine {

namespace {

std::unique_ptr<SoundEngine>& installed() {
    static std::unique_ptr<SoundEngine> engine;
    return engine;
}

}  // namespace

SoundEngine* SoundEngine::getInstance() {
    std::unique_ptr<SoundEngine>& engine = installed();
    if (!engine) engine = std::make_unique<MixerSoundEngine>();
    return engine.get();
}

void SoundEngine::install(std::unique_ptr<SoundEngine> engine) {
    std::unique_ptr<SoundEngine> previous = std::move(installed());
    // The replacement goes in before the old engine ends, so a getInstance call made during end()
    // cannot return the outgoing one.
    installed() = std::move(engine);
    if (previous) previous->end();
}

void SoundEngine::destroyInstance() {
    install(nullptr);
}

}  // namespace engine
