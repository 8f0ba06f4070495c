/*
 * Checks what the sound manager passes on to the sound engine and what it holds back, by reading
 * the calls a recording engine noted. The manager looks up a sound's path by its id, keeps the
 * current music and a handle per effect, and drops play requests while muted. Tests clear the
 * record after their set-up, so an empty or short record speaks for the action under test. The
 * area preloads of DynamicResource end up in the same record, and the last test plays the whole
 * table on the real mixer instead.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Progress/PlayerProfile.h"
#include "Shell/DynamicResource.h"
#include "Shell/SoundManager.h"
#include "ShellFixture.h"
#include "engine/audio/MixerSoundEngine.h"
#include "engine/audio/RecordingSoundEngine.h"
#include "engine/resource/FileUtils.h"

namespace {

using Op = engine::RecordingSoundEngine::Op;

// A fresh profile and a recording engine per test; the manager is built on the first getInstance.
class SoundManagerTest : public ShellStoreFixture {
protected:
    std::vector<std::string> pathsOf(Op op) const {
        std::vector<std::string> paths;
        for (const auto& call : m_sounds->callsOf(op)) paths.push_back(call.path);
        return paths;
    }

    // Ids are positions in sSoundName and both ends are included: namesOf(2, 5) gives four names.
    static std::vector<std::string> namesOf(int first, int last) {
        std::vector<std::string> names;
        for (int id = first; id <= last; ++id) names.push_back(SoundManager::sSoundName[id]);
        return names;
    }
};

TEST_F(SoundManagerTest, MutingStopsTheComboMusicAndUnmutingWaitsForTheNextPlay) {
    SoundManager* sound = SoundManager::getInstance();
    sound->playBGMusic(SOUND_COMBO_EVENT_BG, true);
    ASSERT_TRUE(m_sounds->isBackgroundMusicPlaying());
    EXPECT_EQ(m_sounds->musicPath(), "sounds/combo_event_bg.wav");
    EXPECT_TRUE(m_sounds->callsOf(Op::PlayMusic).at(0).loop);
    EXPECT_EQ(sound->getCurrentMusic(), SOUND_COMBO_EVENT_BG);

    m_sounds->clear();
    sound->mute(true);
    EXPECT_FALSE(m_sounds->isBackgroundMusicPlaying());
    ASSERT_EQ(m_sounds->callsOf(Op::StopMusic).size(), 1u);
    // For a music stop the record's loop field carries the release flag, so false here means the
    // track is kept; stopBGMusic further down gives true.
    EXPECT_FALSE(m_sounds->callsOf(Op::StopMusic)[0].loop) << "muting keeps the track loaded";
    EXPECT_EQ(m_sounds->callsOf(Op::StopAllEffects).size(), 1u);

    sound->playBGMusic(SOUND_COMBO_EVENT_BG, true);  // dropped while muted
    // The dropped request is made before this clear, so the empty record after unmuting shows that
    // the manager did not save it for later.
    m_sounds->clear();
    sound->mute(false);
    EXPECT_TRUE(m_sounds->calls().empty()) << "unmuting restarts nothing";
    EXPECT_FALSE(m_sounds->isBackgroundMusicPlaying());

    sound->playBGMusic(SOUND_COMBO_EVENT_BG, true);
    EXPECT_TRUE(m_sounds->isBackgroundMusicPlaying());
}

TEST_F(SoundManagerTest, AMutedManagerPlaysNothing) {
    SoundManager* sound = SoundManager::getInstance();
    EXPECT_FALSE(sound->isMuted()) << "nobody has told it yet";
    sound->mute(true);
    // Muting makes engine calls of its own to stop what is playing, so those are cleared first.
    m_sounds->clear();
    sound->playSFX(SOUND_BUTTON, false);
    sound->playBGMusic(SOUND_COMBO_EVENT_BG, true);
    EXPECT_TRUE(m_sounds->calls().empty());
}

TEST_F(SoundManagerTest, EffectsWhileMutedLeaveNoHandle) {
    SoundManager* sound = SoundManager::getInstance();
    sound->mute(true);
    sound->playSFX(SOUND_TIME_ALARM1, false);
    // 0 stands for no handle, and without a handle stopSFX has nothing to pass to the engine.
    EXPECT_EQ(sound->getEffectHandle(SOUND_TIME_ALARM1), 0u);
    EXPECT_TRUE(m_sounds->callsOf(Op::PlayEffect).empty());

    sound->mute(false);
    m_sounds->clear();
    sound->stopSFX(SOUND_TIME_ALARM1);
    EXPECT_TRUE(m_sounds->calls().empty()) << "never heard, so nothing to stop";

    sound->playSFX(SOUND_TIME_ALARM1, false);
    auto plays = m_sounds->callsOf(Op::PlayEffect);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].path, "sounds/time_alarm1.wav");
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(sound->getEffectHandle(SOUND_TIME_ALARM1), plays[0].handle);
}

TEST_F(SoundManagerTest, StopOfANeverPlayedSoundDoesNothing) {
    SoundManager* sound = SoundManager::getInstance();
    sound->playSFX(SOUND_BUTTON, false);
    m_sounds->clear();
    sound->stopSFX(SOUND_TIME_ALARM1);
    EXPECT_TRUE(m_sounds->calls().empty());
}

// An engine whose every play gets a new handle, to show which handle the manager keeps.
class HandlePerPlayEngine : public engine::RecordingSoundEngine {
public:
    unsigned playEffect(const std::string& path, bool loop) override {
        // The base call still records the play, but its own handle is ignored in favour of 100,
        // 200, 300 and so on, so two plays of one path can be told apart.
        engine::RecordingSoundEngine::playEffect(path, loop);
        return ++m_plays * 100;
    }

private:
    unsigned m_plays = 0;
};

TEST_F(SoundManagerTest, ASecondPlayKeepsTheFirstHandle) {
    installSoundEngine(std::make_unique<HandlePerPlayEngine>());
    SoundManager* sound = SoundManager::getInstance();
    sound->playSFX(SOUND_TIME_ALARM1, false);
    sound->playSFX(SOUND_TIME_ALARM1, false);
    // The two plays returned 100 and 200, and the first stays.
    EXPECT_EQ(sound->getEffectHandle(SOUND_TIME_ALARM1), 100u);

    sound->stopSFX(SOUND_TIME_ALARM1);
    auto stops = m_sounds->callsOf(Op::StopEffect);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].handle, 100u);
}

TEST_F(SoundManagerTest, AnUnheardPlayLeavesNoHandleToStop) {
    // The engine is told this file is missing, so the play is asked for but gives no handle.
    m_sounds->markMissing("sounds/hint.wav");
    SoundManager* sound = SoundManager::getInstance();
    sound->playSFX(SOUND_HINT, false);
    EXPECT_EQ(sound->getEffectHandle(SOUND_HINT), 0u);
    m_sounds->clear();
    sound->stopSFX(SOUND_HINT);
    EXPECT_TRUE(m_sounds->calls().empty());
}

TEST_F(SoundManagerTest, MusicStopReleasesAndPauseResumePassThrough) {
    SoundManager* sound = SoundManager::getInstance();
    sound->playBGMusic(SOUND_COMBO_EVENT_BG, true);
    sound->pauseBGMusic();
    EXPECT_TRUE(m_sounds->isMusicPaused());
    sound->resumeBGMusic();
    EXPECT_TRUE(m_sounds->isBackgroundMusicPlaying());
    sound->stopBGMusic();
    ASSERT_EQ(m_sounds->callsOf(Op::StopMusic).size(), 1u);
    EXPECT_TRUE(m_sounds->callsOf(Op::StopMusic)[0].loop) << "releaseData";
    EXPECT_EQ(m_sounds->musicPath(), "");

    m_sounds->clear();
    sound->stopAllSFX();
    ASSERT_EQ(m_sounds->calls().size(), 1u);
    EXPECT_EQ(m_sounds->calls()[0].op, Op::StopAllEffects);
}

TEST_F(SoundManagerTest, IdsOutsideTheTableAreDropped) {
    SoundManager* sound = SoundManager::getInstance();
    m_sounds->clear();
    // Just below the table, just past its end, and far outside. Each call has to check the id
    // before using it as an index into sSoundName.
    for (int id : {-1, static_cast<int>(SOUND_COUNT), 1000}) {
        sound->playSFX(static_cast<SoundId>(id), false);
        sound->playBGMusic(static_cast<SoundId>(id), false);
        sound->preloadEffect(static_cast<SoundId>(id));
        sound->stopSFX(static_cast<SoundId>(id));
    }
    EXPECT_TRUE(m_sounds->calls().empty());
}

TEST_F(SoundManagerTest, AreaSoundsPreloadAndUnloadInNumberOrderOnce) {
    SoundManager::getInstance()->mute(true);  // preloading is not playing: muted areas still load
    DynamicResource* resources = DynamicResource::getInstance();
    // The fixture does not reset DynamicResource, so an earlier test may have left areas loaded.
    // Unloading both first gives a known start, and the clear drops whatever calls that made.
    resources->unLoadMenuSFX();
    resources->unLoadGameSFX();
    m_sounds->clear();

    resources->preLoadMenuSFX();
    resources->preLoadMenuSFX();
    // Four names, not eight: the second preload finds the area loaded. The unload below is guarded
    // in the same way.
    EXPECT_EQ(pathsOf(Op::PreloadEffect), namesOf(2, 5));
    resources->unLoadMenuSFX();
    resources->unLoadMenuSFX();
    EXPECT_EQ(pathsOf(Op::UnloadEffect), namesOf(2, 5));

    m_sounds->clear();
    resources->preLoadGameSFX();
    EXPECT_EQ(pathsOf(Op::PreloadEffect), namesOf(6, 25));
    resources->unLoadGameSFX();
    EXPECT_EQ(pathsOf(Op::UnloadEffect), namesOf(6, 25));
}

// Every name in the table is a sound that ships, and the real mixer decodes and plays it.
TEST(SoundAssets, EveryTableEntryPlaysOnTheMixer) {
    const char* generated = std::getenv("GLINTFALL_GENERATED_ASSETS");
    if (!generated) GTEST_SKIP() << "GLINTFALL_GENERATED_ASSETS is not set";
    // There is no fixture here, so the test saves and restores the shared search paths itself.
    const std::vector<std::string> saved = engine::FileUtils::getInstance()->getSearchPaths();
    // With the generated folder alone on the path, a sound that exists elsewhere does not count.
    engine::FileUtils::getInstance()->setSearchPaths({generated});
    engine::MixerSoundEngine mixer;
    for (int id = 0; id < SOUND_COUNT; ++id) {
        // 0 means the sound did not play; the check names the file and lets the loop go on to the
        // rest.
        EXPECT_NE(mixer.playEffect(SoundManager::sSoundName[id], false), 0u) << SoundManager::sSoundName[id];
    }
    mixer.playBackgroundMusic(SoundManager::sSoundName[SOUND_COMBO_EVENT_BG], true);
    EXPECT_TRUE(mixer.isBackgroundMusicPlaying());
    mixer.end();
    engine::FileUtils::getInstance()->setSearchPaths(saved);
}

}  // namespace
