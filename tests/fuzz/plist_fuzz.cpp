// Feeds arbitrary bytes to the property-list reader, the way a damaged or hostile rank list would
// arrive. Whatever reads must also write, and what is written must read back to the same tree.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/resource/PropertyList.h"

namespace {

// NaN never equals itself, so a tree holding one cannot be compared after the round trip.
bool holdsNan(const engine::PlistValue& value) {
    if (value.isReal()) return std::isnan(value.asReal());
    for (const engine::PlistValue& element : value.asArray()) {
        if (holdsNan(element)) return true;
    }
    for (const auto& member : value.asDict()) {
        if (holdsNan(member.second)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet =
        (engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {}), true);
    (void)quiet;
    std::string input(reinterpret_cast<const char*>(data), size);
    engine::PlistValue value;
    if (!engine::PropertyList::readString(input, value)) return 0;

    std::string written;
    if (!engine::PropertyList::writeString(value, written)) std::abort();
    engine::PlistValue again;
    if (!engine::PropertyList::readString(written, again)) std::abort();
    if (!holdsNan(value) && again != value) std::abort();
    return 0;
}
