// The cost of persisting the player's progress: every profile save is one flush (one SQLite
// transaction, WAL, synchronous=FULL), so its time is mostly the disk's fsync. Run on the disk the
// data directory lives on; the medians are the figures to quote.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Progress/PlayerProfile.h"
#include "engine/store/UserDefault.h"

namespace {

// A scratch store under $TMPDIR (or /tmp) for the life of one benchmark.
class ScratchStore {
public:
    ScratchStore() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/profile-bench-XXXXXX";
        m_dir = mkdtemp(pattern.data());
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDataDirectory(m_dir);
        PlayerProfile::clearAllData();  // a store the size of a real one
    }
    ~ScratchStore() {
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDataDirectory("");
        std::filesystem::remove_all(m_dir);
    }

private:
    std::string m_dir;
};

void BM_SaveOneKey(benchmark::State& state) {
    ScratchStore store;
    int coins = 0;
    for (auto _ : state) {
        if (!PlayerProfile::saveCoins(++coins)) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_SaveOneKey)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SaveAchievement(benchmark::State& state) {
    ScratchStore store;
    int value = 0;
    for (auto _ : state) {
        ++value;
        if (!PlayerProfile::saveAchievement(1, value, value % 10)) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_SaveAchievement)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ClearAllData(benchmark::State& state) {
    ScratchStore store;
    int round = 0;
    for (auto _ : state) {
        // A reset over values it really changes: rewriting identical rows would skip the disk.
        state.PauseTiming();
        ++round;
        PlayerProfile::saveLevel(round % 89 + 2);
        for (int type = 0; type < PlayerProfile::kAchievementTypeCount; ++type) {
            PlayerProfile::saveAchievement(type, round, 1);
        }
        state.ResumeTiming();
        if (!PlayerProfile::clearAllData()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_ClearAllData)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A read: what a manager's creation and the menu's displays pay per key.
void BM_LoadOneKey(benchmark::State& state) {
    ScratchStore store;
    for (auto _ : state) benchmark::DoNotOptimize(PlayerProfile::loadCoins());
}
BENCHMARK(BM_LoadOneKey)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
