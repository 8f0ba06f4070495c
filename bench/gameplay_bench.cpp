// The cost of a round's game logic on one core: the board's per-frame work (falls, prop upkeep, the
// analysis with its repair, the hint and wrong-hit timers), one tap with its compaction and refill,
// and a whole 60-second round at 60 frames per second under a scripted tapper. Heap allocations are
// counted by replacing the global operator new of this binary (the game library's allocations go
// through it too), and reported per frame beside the time.
//
// The round is played as the game scene plays it (the round logic as a child of the scene, the board
// as LAYER_DIAMOND, the shipped atlases and resource table), without the in-round display and with a
// silent sound engine: only the logic and the board's own sprites and actions are measured, nothing is
// drawn and no sound is mixed.
//
// Figures to quote: the medians. The budget is 1 % of a 16.67 ms frame, i.e. 166.7 µs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Game/GameLogic.h"
#include "Game/GameResource.h"
#include "Game/LayerDiamond.h"
#include "Shell/DynamicResource.h"
#include "Shell/LayerManager.h"
#include "Shell/SoundManager.h"
#include "Start/GameplayHooks.h"
#include "engine/app/Clock.h"
#include "engine/app/Director.h"
#include "engine/app/TouchDispatcher.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/store/UserDefault.h"

// --- counting allocator -----------------------------------------------------------------------------

namespace {
std::atomic<std::uint64_t> g_allocations{0};

std::uint64_t allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

void* countedAllocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

void* countedAllocateAligned(std::size_t size, std::align_val_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* block = nullptr;
    std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    return posix_memalign(&block, align, size ? size : 1) == 0 ? block : nullptr;
}

// Out of line, so that the compiler does not pair an inlined free() with operator new and warn.
__attribute__((noinline)) void countedFree(void* block) noexcept {
    std::free(block);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* block = countedAllocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* block = countedAllocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* block = countedAllocateAligned(size, alignment)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* block = countedAllocateAligned(size, alignment)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return countedAllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return countedAllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept {
    countedFree(block);
}
void operator delete[](void* block) noexcept {
    countedFree(block);
}
void operator delete(void* block, std::size_t) noexcept {
    countedFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    countedFree(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    countedFree(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    countedFree(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    countedFree(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    countedFree(block);
}

namespace {

constexpr std::int64_t kEpochMilliseconds = 1700000000000;
constexpr float kFrame = 1.0f / 60;
constexpr double kFrameBudgetNs = 1e9 / 60;

// Sound is the mixer's business, not the logic's: every call returns at once.
class SilentSoundEngine : public engine::SoundEngine {
public:
    void preloadEffect(const std::string&) override {}
    void unloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string&, bool) override { return 1; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void stopBackgroundMusic(bool) override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    void setBackgroundMusicVolume(float) override {}
    void suspendDevice() override {}
    void resumeDevice() override {}
    void end() override {}
};

// Colours 1-4 with no two neighbours alike: no playable group anywhere, and cells set to colour 0
// form exactly the groups a benchmark draws.
int noGroups(int column, int row) {
    return 1 + (column + 2 * row) % 4;
}

// One round on a running scene, built as the game scene builds it, with a scratch profile store.
class BenchRound {
public:
    // `seedMilliseconds` becomes the clock's millisecond part, which seeds the board.
    explicit BenchRound(int seedMilliseconds = 0) {
        engine::setLogLevel(engine::LogLevel::Error);
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gameplay-bench-XXXXXX";
        m_dir = mkdtemp(pattern.data());
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDataDirectory(m_dir);
        SoundManager::destroyInstance();
        engine::SoundEngine::install(std::make_unique<SilentSoundEngine>());
        // Opens the profile store, as the menu has long done before a real round: not a round's cost.
        SoundManager::getInstance();
        engine::FileUtils::getInstance()->setSearchPaths(
            {GLINTFALL_BENCH_GENERATED_ASSETS, GLINTFALL_BENCH_ASSETS});
        DynamicResource::getInstance()->preLoadGameVFX();
        engine::Clock::setSimulated(kEpochMilliseconds + seedMilliseconds);
        engine::Director::getInstance()->reset();
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        m_logic = GameLogic::getInstance();
        m_scene->addChild(startRoundLogic());
        if (LayerManager::getInstance()->createLayer(LAYER_DIAMOND, m_scene, 1))
            m_board = LayerDiamond::current();
    }

    ~BenchRound() {
        LayerManager::getInstance()->removeLayer(LAYER_DIAMOND);
        GameLogic::getInstance()->removeFromParentAndCleanup(true);
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().clear();
        SoundManager::destroyInstance();
        engine::SoundEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDataDirectory("");
        engine::Clock::useSystem();
        std::filesystem::remove_all(m_dir);
    }

    bool ok() const { return m_board != nullptr; }
    LayerDiamond* board() const { return m_board; }
    GameLogic* logic() const { return m_logic; }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine::Director::getInstance()->stepFrame(kFrame);
    }
    // The pour and the phases up to play, then a second for every piece to land.
    bool playUntilSettled() {
        for (int i = 0; i < 2000 && m_logic->getGameState() != GAME_STATE_PLAY; ++i) frames(1);
        frames(60);
        return m_logic->getGameState() == GAME_STATE_PLAY;
    }

    void tapCell(int column, int row) {
        engine::Point location = LayerDiamond::restPositionOf(column, row);
        engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
        touches->touchBegan(1, location);
        touches->touchEnded(1, location);
    }

    // Recolours the cells whose colour differs, in place, as a colour-change prop does (bombs too).
    template <typename Colour>
    void paint(Colour colour) {
        for (int c = 0; c < LayerDiamond::kColumns; ++c) {
            for (int r = 0; r < LayerDiamond::kRows; ++r) {
                int wanted = colour(c, r);
                if (m_board->getColor(c, r) == wanted) continue;
                m_board->getDiamond(c, r).color = 0;
                m_board->diamondChangeColor(c, r, wanted);
            }
        }
    }

private:
    std::string m_dir;
    engine::Scene* m_scene = nullptr;
    GameLogic* m_logic = nullptr;
    LayerDiamond* m_board = nullptr;
};

void reportPerFrame(benchmark::State& state, std::uint64_t counted) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kAvgIterations);
}

// --- the board's per-frame work ---------------------------------------------------------------------

// A settled board as the pour leaves it, in play: the analysis finds its two groups early and repairs
// nothing. An idle player: the hint appears after 3 s and renews the expressions every 3 s.
void BM_BoardUpdateTypical(benchmark::State& state) {
    BenchRound round(static_cast<int>(state.range(0)));
    if (!round.ok() || !round.playUntilSettled()) {
        state.SkipWithError("no round in play");
        return;
    }
    LayerDiamond* board = round.board();
    std::uint64_t counted = 0;
    int sinceDrain = 0;
    for (auto _ : state) {
        std::uint64_t before = allocations();
        board->update(kFrame);
        counted += allocations() - before;
        if (++sinceDrain == 600) {  // as the director drains it every frame
            state.PauseTiming();
            engine::AutoreleasePool::getInstance().clear();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    reportPerFrame(state, counted);
}
BENCHMARK(BM_BoardUpdateTypical)
    ->Arg(0)
    ->Arg(417)
    ->Arg(999)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The analysis alone on that board: the allocation-free part of the frame.
void BM_BoardAnalysisTypical(benchmark::State& state) {
    BenchRound round(static_cast<int>(state.range(0)));
    if (!round.ok() || !round.playUntilSettled()) {
        state.SkipWithError("no round in play");
        return;
    }
    LayerDiamond* board = round.board();
    std::uint64_t counted = 0;
    for (auto _ : state) {
        std::uint64_t before = allocations();
        benchmark::DoNotOptimize(board->sameDiamondCountUpToThree());
        counted += allocations() - before;
    }
    reportPerFrame(state, counted);
}
BENCHMARK(BM_BoardAnalysisTypical)
    ->Arg(0)
    ->Arg(417)
    ->Arg(999)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A board without a single playable group, restored after every frame: each frame runs all 56
// searches, then the repair with its three-cell search and two pieces replaced in place.
void BM_BoardUpdateRepair(benchmark::State& state) {
    BenchRound round;
    if (!round.ok() || !round.playUntilSettled()) {
        state.SkipWithError("no round in play");
        return;
    }
    LayerDiamond* board = round.board();
    round.paint(noGroups);
    std::uint64_t counted = 0;
    for (auto _ : state) {
        std::uint64_t before = allocations();
        board->update(kFrame);
        counted += allocations() - before;
        state.PauseTiming();
        round.paint(noGroups);  // undoes the repair's two cells
        engine::AutoreleasePool::getInstance().clear();
        state.ResumeTiming();
    }
    reportPerFrame(state, counted);
}
BENCHMARK(BM_BoardUpdateRepair)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The repair's part of that frame alone: the analysis that finds nothing and then repairs.
void BM_BoardAnalysisRepair(benchmark::State& state) {
    BenchRound round;
    if (!round.ok() || !round.playUntilSettled()) {
        state.SkipWithError("no round in play");
        return;
    }
    LayerDiamond* board = round.board();
    round.paint(noGroups);
    std::uint64_t counted = 0;
    for (auto _ : state) {
        std::uint64_t before = allocations();
        benchmark::DoNotOptimize(board->sameDiamondCountUpToThree());
        counted += allocations() - before;
        state.PauseTiming();
        round.paint(noGroups);
        engine::AutoreleasePool::getInstance().clear();
        state.ResumeTiming();
    }
    reportPerFrame(state, counted);
}
BENCHMARK(BM_BoardAnalysisRepair)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// --- one tap ----------------------------------------------------------------------------------------

// A touch on a vertical group of three in column 4 (rows 1-3): the search, the scoring, three clear
// effects, the compaction of rows 4-7 and three new pieces. Every tap is the first of a fresh round,
// so that no chain, combo skill or bar bomb builds up over the iterations.
void BM_TapWithCompaction(benchmark::State& state) {
    BenchRound round;
    if (!round.ok() || !round.playUntilSettled()) {
        state.SkipWithError("no round in play");
        return;
    }
    GameLogic* logic = round.logic();
    auto pattern = [](int column, int row) {
        if (column == 4 && row >= 1 && row <= 3) return 0;   // the tapped group
        if (column < 3 && (row == 5 || row == 7)) return 0;  // two spare groups: no repair
        return noGroups(column, row);
    };
    std::uint64_t counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        round.frames(30);  // the falls start and the effects end
        logic->reset();
        logic->setGameState(GAME_STATE_PLAY);
        round.paint(pattern);
        engine::AutoreleasePool::getInstance().clear();
        state.ResumeTiming();
        std::uint64_t before = allocations();
        round.tapCell(4, 2);
        counted += allocations() - before;
    }
    state.counters["allocs_per_tap"] =
        benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TapWithCompaction)
    ->Unit(benchmark::kNanosecond)
    ->Iterations(3000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// --- a whole round ----------------------------------------------------------------------------------

// The tapper: three taps a second, on a bomb when the board holds one, else on the first playable
// group the analysis found. Quick enough to keep chains running, start the combo skill and fill the bar.
bool scriptedTap(BenchRound& round) {
    LayerDiamond* board = round.board();
    for (int c = 0; c < LayerDiamond::kColumns; ++c) {
        for (int r = 0; r < LayerDiamond::kRows; ++r) {
            if (!board->isBombDiamond(c, r)) continue;
            round.tapCell(c, r);
            return true;
        }
    }
    const std::vector<Diamond*>& group = board->getFirstGroup();
    if (group.empty()) return false;
    round.tapCell(group.front()->column, group.front()->row);
    return true;
}

// From the built board through the pour to time-up, one director frame (actions, the logic, the board,
// the autorelease drain) at a time; each frame is timed on its own.
void BM_WholeRound(benchmark::State& state) {
    constexpr int kTapEvery = 20;
    std::vector<double> frameNs;
    std::vector<double> playNs;
    frameNs.reserve(5000);
    playNs.reserve(5000);
    double medians = 0, playMedians = 0, means = 0, p99s = 0, maxima = 0;
    double playAllocs = 0, playFrames = 0, playAllocMedians = 0, taps = 0, score = 0;
    double listCapacity = 0, firstGroupCapacity = 0;
    std::vector<double> playFrameAllocs;
    playFrameAllocs.reserve(5000);
    for (auto _ : state) {
        BenchRound round;
        if (!round.ok()) {
            state.SkipWithError("no board");
            return;
        }
        frameNs.clear();
        playNs.clear();
        playFrameAllocs.clear();
        GameLogic* logic = round.logic();
        // What the board reserved for its searches before its first analysis: below 8 per column and
        // 56 for the first group, the lists grow (allocate) during play the first time a group needs it.
        std::size_t smallest = SIZE_MAX;
        for (int c = 0; c < LayerDiamond::kColumns; ++c)
            smallest = std::min(smallest, round.board()->getResultList(c).capacity());
        listCapacity += static_cast<double>(smallest);
        firstGroupCapacity += static_cast<double>(round.board()->getFirstGroup().capacity());
        std::uint64_t allocs = 0;
        int playFrame = 0;
        double total = 0;
        for (int frame = 0; frame < 6000 && logic->getGameState() < GAME_STATE_TIME_UP; ++frame) {
            const bool playing = logic->getGameState() == GAME_STATE_PLAY;
            std::uint64_t before = allocations();
            auto start = std::chrono::steady_clock::now();
            if (playing && ++playFrame % kTapEvery == 0 && scriptedTap(round)) taps += 1;
            engine::Director::getInstance()->stepFrame(kFrame);
            double ns =
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
            total += ns;
            frameNs.push_back(ns);
            if (playing) {
                playNs.push_back(ns);
                playFrameAllocs.push_back(static_cast<double>(allocations() - before));
                allocs += allocations() - before;
            }
        }
        if (logic->getGameState() < GAME_STATE_TIME_UP) {
            state.SkipWithError("the round did not reach time-up");
            return;
        }
        state.SetIterationTime(total * 1e-9);
        score += logic->getTotalScore();
        auto at = [](std::vector<double>& values, double q) {
            std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()));
            std::nth_element(values.begin(), values.begin() + index, values.end());
            return values[index];
        };
        means += total / frameNs.size();
        maxima += *std::max_element(frameNs.begin(), frameNs.end());
        p99s += at(frameNs, 0.99);
        medians += at(frameNs, 0.5);
        playMedians += at(playNs, 0.5);
        playAllocs += static_cast<double>(allocs);
        playAllocMedians += at(playFrameAllocs, 0.5);
        playFrames += static_cast<double>(playNs.size());
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["frame_median_ns"] = medians / rounds;
    state.counters["play_frame_median_ns"] = playMedians / rounds;
    state.counters["frame_mean_ns"] = means / rounds;
    state.counters["frame_p99_ns"] = p99s / rounds;
    state.counters["frame_max_ns"] = maxima / rounds;
    state.counters["budget_pct_median"] = medians / rounds / kFrameBudgetNs * 100;
    state.counters["budget_pct_p99"] = p99s / rounds / kFrameBudgetNs * 100;
    state.counters["play_allocs_per_frame"] = playAllocs / playFrames;
    state.counters["play_allocs_median"] = playAllocMedians / rounds;
    state.counters["list_capacity_at_build"] = listCapacity / rounds;
    state.counters["first_group_capacity_at_build"] = firstGroupCapacity / rounds;
    state.counters["taps_per_round"] = taps / rounds;
    state.counters["score"] = score / rounds;
}
BENCHMARK(BM_WholeRound)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
