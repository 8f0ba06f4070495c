// Reading the shipped loading screen through the game's loader library, as every scene change does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Shell/VelLanguageMan.h"
#include "Start/VelNodeLoaderLibrary.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/Node.h"

namespace {

void BM_ReadLoadingLayout(benchmark::State& state) {
    // This setup runs before the loop, so its cost stays out of the measured time.
    engine::setLogLevel(engine::LogLevel::Error);
    engine::FileUtils::getInstance()->setSearchPaths(
        {GLINTFALL_BENCH_GENERATED_ASSETS, GLINTFALL_BENCH_ASSETS});
    VelLanguageMan::instance()->init(0);
    for (auto _ : state) {
        // Reader and loader library are made anew each iteration, so the figure includes building
        // them as well as parsing.
        engine::LayoutReader* reader =
            engine::LayoutReader::create(VelNodeLoaderLibrary::newDefaultNodeLoaderLibrary());
        engine::Node* root = reader->readNodeGraphFromFile("ccb/Loading.ccbi");
        if (!root) state.SkipWithError("ccb/Loading.ccbi did not read");
        benchmark::DoNotOptimize(root);
        // Emptying the pool inside the timed loop counts the release of autoreleased objects, and
        // keeps them from piling up across iterations.
        engine::AutoreleasePool::getInstance().clear();
    }
}
// Only aggregates over the nine repetitions are printed, not the single runs.
BENCHMARK(BM_ReadLoadingLayout)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
