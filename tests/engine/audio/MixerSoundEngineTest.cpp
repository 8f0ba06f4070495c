/*
 * Plays short synthesized tones through the mixer engine on SDL's dummy audio driver and checks
 * its handles, cache, music state and hold on the device. The fixture builds a private folder with
 * two tones, adds it to the shared FileUtils search paths and sets the driver variable; TearDown
 * puts the paths and the variable back. Engines are locals of a test, so they are gone before that
 * clean-up runs. LogLines counts the engine's log lines where a test is about reporting. Checks
 * that depend on playing time poll in real time with an upper bound.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/MixerSoundEngine.h"
#include "engine/audio/RecordingSoundEngine.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace {

// A 16-bit stereo PCM WAV of a sine tone, long enough to be still playing when a test looks.
std::string synthesizeWav(double seconds, double frequency) {
    const std::uint32_t rate = 22050;
    const std::uint16_t channels = 2;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    // Two bytes a sample: 1.0 s gives 22050 frames and 22050 * 2 * 2 = 88200 data bytes. A part of
    // a frame is cut off.
    const std::uint32_t dataBytes = frames * channels * 2;
    std::string out;
    // WAV numbers go low byte first, and shifting gives that order on any host: 22050 is 0x5622
    // and is written as 22 56 00 00.
    auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The RIFF size leaves out its own 8 leading bytes: of the 44-byte header 36 remain, so 1.0 s
    // of sound gives 88236.
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes. A reader finds the
    // data chunk by it.
    put32(16);
    put16(1);  // PCM
    put16(channels);
    put32(rate);
    // Bytes per second, then bytes per frame, then bits per sample. They must agree with the rate
    // and channel count above: 88200, 4 and 16.
    put32(rate * channels * 2);
    put16(channels * 2);
    put16(16);
    out += "data";
    put32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // A peak of 8000 stays well inside the 16-bit range, so the cast cannot overflow. Both
        // channels get the same sample.
        auto sample = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * frequency * i / rate));
        for (int c = 0; c < channels; ++c) put16(static_cast<std::uint16_t>(sample));
    }
    return out;
}

// Collects the log lines tagged "Audio" while it lives. Its sink does not pass lines on, so other
// tags are dropped meanwhile. The sink holds `this`, so an object must stay where it was built,
// and nested ones must end in reverse order.
class LogLines {
public:
    LogLines() {
        // Both members are built before this body runs, so a line logged straight away already
        // finds `m_lines` ready.
        m_previous = engine::setLogSink(
            [this](engine::LogLevel level, const std::string& tag, const std::string& message) {
                if (tag == "Audio") m_lines.push_back({level, message});
            });
    }
    ~LogLines() { engine::setLogSink(m_previous); }
    size_t count(engine::LogLevel level) const {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& line : m_lines) n += line.first == level;
        return n;
    }
    size_t size() const { return m_lines.size(); }

private:
    engine::LogSink m_previous;
    std::vector<std::pair<engine::LogLevel, std::string>> m_lines;
};

// Gives a test its own sound folder and a silent device. The search paths and the environment
// belong to the whole process, so whatever SetUp changes there TearDown must restore.
class MixerSoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep test processes running side by side out of each
        // other's files.
        m_root = std::filesystem::temp_directory_path() /
                 ("glintfall-audio-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // A killed run can leave its folder behind, and process ids come round again.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "sounds");
        // Taken before the folder is added, so that restoring the list also removes the folder
        // from it.
        m_savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(m_root.string(), true);
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        // Copied at once, because the setenv below may invalidate the pointer from getenv. The
        // flag tells an unset variable from an empty one.
        m_savedDriver = driver ? driver : "";
        m_hadDriver = driver != nullptr;
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        writeSound("sounds/beep.wav", 1.0, 440);
        writeSound("sounds/boop.wav", 1.0, 660);
    }
    void TearDown() override {
        if (m_hadDriver) {
            ::setenv("SDL_AUDIODRIVER", m_savedDriver.c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
        std::filesystem::remove_all(m_root);
    }

    void writeSound(const std::string& name, double seconds, double frequency) {
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the method returns.
        std::ofstream(m_root / name, std::ios::binary) << synthesizeWav(seconds, frequency);
    }

    std::filesystem::path m_root;
    std::vector<std::string> m_savedPaths;
    std::string m_savedDriver;
    bool m_hadDriver = false;
};

TEST_F(MixerSoundEngineTest, PlaysOnTheDummyDeviceWithOneHandlePerFile) {
    engine::MixerSoundEngine sound;
    EXPECT_FALSE(sound.isDeviceOpen()) << "the device opens on first use, not at construction";

    // Looping keeps the sound alive however slowly the checks below run.
    unsigned beep = sound.playEffect("sounds/beep.wav", true);
    ASSERT_NE(beep, 0u);
    EXPECT_TRUE(sound.isDeviceOpen());
    EXPECT_TRUE(sound.isEffectPlaying(beep));
    // A second playback of a file gives the handle of the first, so a handle stands for a file and
    // not for one playback.
    EXPECT_EQ(sound.playEffect("sounds/beep.wav", false), beep);
    EXPECT_EQ(sound.playEffect("sounds/./beep.wav", false), beep) << "one file, one handle";

    unsigned boop = sound.playEffect("sounds/boop.wav", true);
    ASSERT_NE(boop, 0u);
    EXPECT_NE(boop, beep);

    // Stopping a handle stops every playback of its file, and only those.
    sound.stopEffect(beep);
    // Three playbacks of this file were started, one of them looping, so a stop that reached only
    // the latest would fail here.
    EXPECT_FALSE(sound.isEffectPlaying(beep));
    EXPECT_TRUE(sound.isEffectPlaying(boop));

    sound.stopAllEffects();
    EXPECT_FALSE(sound.isEffectPlaying(boop));
    sound.stopEffect(12345);  // a handle never given
}

TEST_F(MixerSoundEngineTest, PreloadCachesAndUnloadStopsButKeepsTheHandle) {
    engine::MixerSoundEngine sound;
    sound.preloadEffect("sounds/beep.wav");
    EXPECT_TRUE(sound.isEffectCached("sounds/beep.wav"));

    unsigned handle = sound.playEffect("sounds/beep.wav", true);
    ASSERT_NE(handle, 0u);
    // The looping playback is still running here, so unloading has to stop it before its samples
    // go.
    sound.unloadEffect("sounds/beep.wav");
    EXPECT_FALSE(sound.isEffectCached("sounds/beep.wav"));
    EXPECT_FALSE(sound.isEffectPlaying(handle));
    sound.unloadEffect("sounds/beep.wav");  // twice is harmless

    // The file is loaded again, yet the number is the old one: a handle the caller kept stays good
    // across an unload.
    EXPECT_EQ(sound.playEffect("sounds/beep.wav", true), handle);
    EXPECT_TRUE(sound.isEffectPlaying(handle));
}

TEST_F(MixerSoundEngineTest, MissingOrBadFilesPlayNothingAndAreReportedOncePerName) {
    // This file can be opened but has no RIFF header, so it fails at decoding, where the missing
    // one fails at opening.
    std::ofstream(m_root / "sounds/garbage.wav", std::ios::binary) << "this is not a wave file";
    engine::MixerSoundEngine sound;
    // Declared after the engine and so destroyed before it: nothing the engine logs at its own end
    // is recorded.
    LogLines log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sound.playEffect("sounds/nothing.wav", false), 0u);
        EXPECT_EQ(sound.playEffect("sounds/garbage.wav", false), 0u);
        sound.preloadEffect("sounds/nothing.wav");
        EXPECT_EQ(sound.playEffect("../outside.wav", false), 0u);
    }
    // Three rounds of four calls make 12 failures over three names, and each name is reported
    // once. The preload shares its report with the playback of the same name.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 3u);
    EXPECT_FALSE(sound.isEffectCached("sounds/nothing.wav"));

    // Asked after the count, so a line logged for the music does not disturb the expected three.
    sound.playBackgroundMusic("sounds/nothing.wav", true);
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    // The device itself is fine: a real file still plays.
    EXPECT_NE(sound.playEffect("sounds/beep.wav", false), 0u);
}

TEST_F(MixerSoundEngineTest, EveryChannelBusyGivesTheNewSoundTheOldestChannel) {
    engine::MixerSoundEngine sound;
    std::vector<unsigned> handles;
    // Runs kChannels + 1 times, so the last playback finds the channels taken by looping sounds.
    for (int i = 0; i <= engine::MixerSoundEngine::kChannels; ++i) {
        std::string name = "sounds/voice" + std::to_string(i) + ".wav";
        // Separate files give separate handles. With one shared file, isEffectPlaying could not
        // tell the voices apart.
        writeSound(name, 0.2, 200 + 10 * i);
        handles.push_back(sound.playEffect(name, true));
        ASSERT_NE(handles.back(), 0u) << name;
    }
    EXPECT_TRUE(sound.isEffectPlaying(handles.back()));
    int playing = 0;
    // The newest voice was checked by its handle above, so a total of kChannels means that exactly
    // one of the older ones is gone.
    for (unsigned handle : handles) playing += sound.isEffectPlaying(handle);
    EXPECT_EQ(playing, engine::MixerSoundEngine::kChannels) << "one older voice gave way";
}

TEST_F(MixerSoundEngineTest, AnEffectPlayedOnceEndsByItself) {
    // 0.05 s is 1102 frames, far shorter than the 300 waits of 10 ms, about 3 s, that the loop
    // below allows.
    writeSound("sounds/blip.wav", 0.05, 880);
    engine::MixerSoundEngine sound;
    unsigned handle = sound.playEffect("sounds/blip.wav", false);
    ASSERT_NE(handle, 0u);
    // The dummy device consumes samples in real time; the bound only keeps a broken mixer from hanging.
    for (int i = 0; i < 300 && sound.isEffectPlaying(handle); ++i) SDL_Delay(10);
    EXPECT_FALSE(sound.isEffectPlaying(handle)) << "the device never mixed the sound";
}

TEST_F(MixerSoundEngineTest, MusicPausesResumesStopsAndReplays) {
    engine::MixerSoundEngine sound;
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    sound.pauseBackgroundMusic();  // nothing loaded: harmless, and opens no device
    EXPECT_FALSE(sound.isDeviceOpen());

    sound.playBackgroundMusic("sounds/beep.wav", true);
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());
    sound.pauseBackgroundMusic();
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    // Resume works only on paused music; the same call after a stop, further down, must stay
    // silent.
    sound.resumeBackgroundMusic();
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());

    sound.stopBackgroundMusic(false);
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    sound.resumeBackgroundMusic();
    EXPECT_FALSE(sound.isBackgroundMusicPlaying()) << "resume does not restart stopped music";

    sound.playBackgroundMusic("sounds/beep.wav", true);
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());
    sound.playBackgroundMusic("sounds/boop.wav", true);  // replaces the track
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());
    sound.stopBackgroundMusic(true);
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());

    sound.end();
    EXPECT_FALSE(sound.isDeviceOpen());
    sound.playBackgroundMusic("sounds/beep.wav", false);  // starts afresh after end
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());
}

// The dummy device mixes in real time: waits until the track has played past `seconds`.
bool musicReaches(const engine::MixerSoundEngine& sound, double seconds) {
    // Gives up after about 3 s and then answers false, so a stalled device fails the test instead
    // of hanging it. `seconds` must lie inside the track.
    for (int i = 0; i < 300 && sound.musicPosition() < seconds; ++i) SDL_Delay(10);
    return sound.musicPosition() >= seconds;
}

TEST_F(MixerSoundEngineTest, TheBackgroundLetsTheDeviceGoAndTheForegroundGoesOnWhereItWas) {
    // Three seconds leave room for the wait to 1.2 s and the later one just past `place` before
    // the track loops.
    writeSound("sounds/music.wav", 3.0, 330);
    engine::MixerSoundEngine sound;
    sound.preloadEffect("sounds/beep.wav");
    unsigned beep = sound.playEffect("sounds/beep.wav", true);
    ASSERT_NE(beep, 0u);
    sound.playBackgroundMusic("sounds/music.wav", true);
    // Past a whole second: SDL_mixer 2.6 seeks a WAV track to whole seconds only.
    ASSERT_TRUE(musicReaches(sound, 1.2)) << "the dummy device never played the track";
    // As the game goes to the background: it pauses its music, then the device goes.
    sound.pauseBackgroundMusic();
    // Read after the pause, so the position stands still and can be compared with the one after
    // the return.
    const double place = sound.musicPosition();
    sound.suspendDevice();
    // The second call finds the device already gone and must not overwrite what was kept for the
    // return.
    sound.suspendDevice();
    EXPECT_FALSE(sound.isDeviceOpen());
    EXPECT_FALSE(sound.isEffectCached("sounds/beep.wav"));
    EXPECT_FALSE(sound.isEffectPlaying(beep));

    // Nothing the game asks in the background opens it again.
    EXPECT_EQ(sound.playEffect("sounds/boop.wav", false), 0u);
    // Refused, and not remembered either: boop must still be uncached after resumeDevice().
    sound.preloadEffect("sounds/boop.wav");
    // Must not take the place of the suspended track, whose position is checked after the return.
    sound.playBackgroundMusic("sounds/beep.wav", true);
    sound.resumeBackgroundMusic();
    EXPECT_FALSE(sound.isDeviceOpen());
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());

    sound.resumeDevice();
    EXPECT_TRUE(sound.isDeviceOpen());
    EXPECT_TRUE(sound.isEffectCached("sounds/beep.wav")) << "what was preloaded is ready again";
    EXPECT_FALSE(sound.isEffectCached("sounds/boop.wav"));
    EXPECT_FALSE(sound.isBackgroundMusicPlaying()) << "paused music comes back paused";
    // With `place` at 1.25 the seek to a whole second lands on 1.0, between the bounds 0.25 and
    // 1.30. A track begun again from 0 would fall below the lower one.
    EXPECT_GE(sound.musicPosition(), place - 1.0) << "and at its place, to the second";
    EXPECT_LE(sound.musicPosition(), place + 0.05);
    sound.resumeBackgroundMusic();
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());
    // Passing `place` itself shows that the track moves on, rather than standing at the restored
    // position.
    EXPECT_TRUE(musicReaches(sound, place + 0.1)) << "it goes on from there";
    sound.resumeDevice();  // twice is harmless
    EXPECT_EQ(sound.playEffect("sounds/beep.wav", false), beep) << "handles outlive the device";
}

TEST_F(MixerSoundEngineTest, MusicPlayingWhenTheDeviceWentPlaysOnAndADeviceNeverOpenedStaysClosed) {
    writeSound("sounds/music.wav", 3.0, 330);
    {
        engine::MixerSoundEngine sound;
        sound.playBackgroundMusic("sounds/music.wav", false);
        // Past 1.1 s the whole-second seek lands on 1.0. The 0.95 below leaves a small margin and
        // still rules out a restart from 0.
        ASSERT_TRUE(musicReaches(sound, 1.1));
        sound.suspendDevice();
        sound.resumeDevice();
        EXPECT_TRUE(sound.isBackgroundMusicPlaying());
        EXPECT_GE(sound.musicPosition(), 0.95);
    }
    {
        engine::MixerSoundEngine sound;
        // No device was opened before, so there is nothing to give back, and the resume must not
        // open one.
        sound.suspendDevice();
        sound.resumeDevice();
        EXPECT_FALSE(sound.isDeviceOpen()) << "the device still opens on first need only";
        EXPECT_NE(sound.playEffect("sounds/beep.wav", false), 0u);
        EXPECT_TRUE(sound.isDeviceOpen());
    }
    {
        // Ended while suspended: the next use starts afresh, with a device.
        engine::MixerSoundEngine sound;
        sound.playBackgroundMusic("sounds/music.wav", true);
        sound.suspendDevice();
        // end() also clears the suspension and forgets the kept track: the next effect opens a
        // device, and the music stays silent.
        sound.end();
        EXPECT_NE(sound.playEffect("sounds/beep.wav", false), 0u);
        EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    }
}

TEST_F(MixerSoundEngineTest, WithoutADeviceEveryCallReturnsAfterOneWarning) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::MixerSoundEngine sound;
    // Listens before the first call, because that call is the one that tries the device and logs
    // the warning.
    LogLines log;
    EXPECT_EQ(sound.playEffect("sounds/beep.wav", false), 0u);
    sound.preloadEffect("sounds/beep.wav");
    EXPECT_EQ(sound.playEffect("sounds/boop.wav", true), 0u);
    // No playback succeeded, so this handle was never given out; the call must simply return.
    sound.stopEffect(1);
    sound.pauseAllEffects();
    sound.resumeAllEffects();
    sound.setEffectsVolume(0.5f);
    sound.playBackgroundMusic("sounds/beep.wav", true);
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    sound.pauseBackgroundMusic();
    sound.resumeBackgroundMusic();
    sound.stopBackgroundMusic(true);
    sound.unloadEffect("sounds/beep.wav");
    sound.stopAllEffects();
    EXPECT_FALSE(sound.isDeviceOpen());
    EXPECT_EQ(log.count(engine::LogLevel::Warn), 1u);
    // Together with the line above this rules out audio lines of other levels, such as an error
    // for a sound that could not be loaded.
    EXPECT_EQ(log.size(), 1u);
}

TEST(SoundEngineInstance, GivesTheInstalledEngineAndFallsBackToTheMixer) {
    auto recording = std::make_unique<engine::RecordingSoundEngine>();
    // Kept because the unique_ptr is empty after the move. The pointer is good only until
    // destroyInstance() below.
    engine::RecordingSoundEngine* installed = recording.get();
    engine::SoundEngine::install(std::move(recording));
    EXPECT_EQ(engine::SoundEngine::getInstance(), installed);

    engine::SoundEngine::destroyInstance();
    // Building a mixer engine opens no device, so this needs no audio driver set up.
    engine::SoundEngine* fallback = engine::SoundEngine::getInstance();
    EXPECT_NE(dynamic_cast<engine::MixerSoundEngine*>(fallback), nullptr);
    // Leaves no engine behind for the tests that follow.
    engine::SoundEngine::destroyInstance();
}

}  // namespace
