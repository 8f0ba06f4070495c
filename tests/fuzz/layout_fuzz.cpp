// Feeds arbitrary bytes to the layout reader and to the layout check, the way a damaged or hostile
// layout file would arrive. Neither may crash, hang or leak; whatever the reader builds is dropped at
// once (the pool is drained after each input, as a frame would).
//
// Build with the engine compiled for fuzzing (needs clang): link this file with the engine's sources,
// -fsanitize=fuzzer,address,undefined, SDL2, libxml2, SQLite, libcurl and fontconfig, as the other
// targets in this folder do. Run: ./layout_fuzz -max_total_time=60 [corpus-folder], seeded with
// tests/fixtures/layout/*.ccbi.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutValidator.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/scene/Node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet =
        (engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {}), true);
    (void)quiet;
    std::string input(reinterpret_cast<const char*>(data), size);
    {
        engine::LayoutReader* reader = engine::LayoutReader::create(nullptr);
        reader->readNodeGraphFromString(input, nullptr, "fuzz");
    }
    std::vector<std::string> errors;
    engine::validateLayoutString(input, "fuzz", {"Game"}, errors);
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
