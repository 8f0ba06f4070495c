// Reading a layout of 100 nodes with two timelines: the cost of opening a dialog, without its
// pictures (the sprites name no picture) and with labels whose fonts are looked up once and cached.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/scene/Node.h"

namespace {

// 1 root, 9 groups of 11 (a group node with 6 sprites, 2 labels, 2 buttons and 1 plain node) = 100.
std::string hundredNodeLayout() {
    std::string xml = "<layout>\n  <node class=\"Layer\" size=\"640,960\">\n";
    for (int g = 0; g < 9; ++g) {
        std::string id = std::to_string(g);
        xml +=
            "    <node class=\"Node\" id=\"g" + id + "\" position=\"" + std::to_string(40 * g) + ",100\">\n";
        for (int s = 0; s < 6; ++s) {
            xml += "      <node class=\"Sprite\" position=\"" + std::to_string(10 * s) +
                   ",5\" scale=\"0.5\" opacity=\"200\" anchorPoint=\"0.5,0.5\"/>\n";
        }
        for (int l = 0; l < 2; ++l) {
            xml += "      <node class=\"LabelTTF\" string=\"Score " + std::to_string(l) +
                   "\" font=\"DejaVu Sans\" fontSize=\"24\" color=\"255,230,120\" position=\"0," +
                   std::to_string(30 * l) + "\"/>\n";
        }
        for (int b = 0; b < 2; ++b) {
            xml += "      <node class=\"ControlButton\" preferredSize=\"120,60\" position=\"" +
                   std::to_string(60 * b) +
                   ",60\"><prop name=\"title|1\">Play</prop><prop name=\"title|2\">Go</prop></node>\n";
        }
        xml += "      <node class=\"Node\" visible=\"false\"/>\n    </node>\n";
    }
    xml += "  </node>\n";
    const char* timelines[] = {"open", "close"};
    for (const char* name : timelines) {
        xml += std::string("  <timeline name=\"") + name + "\" length=\"0.5\">\n";
        xml += "    <key node=\"root\" property=\"position\" time=\"0\" value=\"0,-1500\"/>\n";
        xml +=
            "    <key node=\"root\" property=\"position\" time=\"0.5\" value=\"0,0\" easing=\"backOut\"/>\n";
        for (int g = 0; g < 9; ++g) {
            xml += "    <key node=\"g" + std::to_string(g) +
                   "\" property=\"opacity\" time=\"0.25\" value=\"0\"/>\n";
            xml += "    <key node=\"g" + std::to_string(g) +
                   "\" property=\"opacity\" time=\"0.5\" value=\"255\" easing=\"sineInOut\"/>\n";
        }
        xml += "  </timeline>\n";
    }
    return xml + "</layout>\n";
}

void BM_ReadHundredNodeLayout(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::Error);
    const std::string xml = hundredNodeLayout();
    for (auto _ : state) {
        engine::LayoutReader* reader =
            engine::LayoutReader::create(engine::NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
        engine::Node* root = reader->readNodeGraphFromString(xml, nullptr, "bench");
        benchmark::DoNotOptimize(root);
        // What a frame's end does: the reader and everything it made go.
        engine::AutoreleasePool::getInstance().clear();
    }
}
BENCHMARK(BM_ReadHundredNodeLayout)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);  // the median of the repetitions is the figure

}  // namespace

BENCHMARK_MAIN();
