// Feeds arbitrary bytes to the property-list reader, the way a damaged or hostile rank list (the host
// writes it) or text dictionary would arrive. Whatever reads must also write, and what is written must
// read back to the same tree. The tree is then read the way its users read theirs: the rank dialog's
// rows, the text dictionary's strings, the frame list's numbers.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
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

// Every loose reading of every value, as the game's readers take them; the results only have to
// exist.
size_t readLoosely(const engine::PlistValue& value) {
    size_t seen = value.asString().size() + static_cast<size_t>(value.asInteger() & 1) +
                  static_cast<size_t>(std::isfinite(value.asReal())) + value.asBool();
    for (const engine::PlistValue& element : value.asArray()) seen += readLoosely(element);
    for (const auto& member : value.asDict()) seen += readLoosely(member.second);
    return seen;
}

// The rank dialog's reading of "RankInfos": three rows, each a dict or skipped.
size_t readAsRankList(const engine::PlistValue& root) {
    const engine::PlistValue* list = root.find("RankInfos");
    if (!list || !list->isArray()) return 0;
    size_t shown = 0;
    for (size_t row = 0; row < 3 && row < list->size(); ++row) {
        const engine::PlistValue& entry = list->at(row);
        if (!entry.isDict()) continue;
        char rank[32];
        std::snprintf(rank, sizeof rank, "%04" PRId64, entry["rankNumber"].asInteger());
        shown += std::string(rank).size() + entry["name"].asString().size() +
                 entry["score"].asString().size() + (entry["isSelf"].asString() == "1");
    }
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    engine::PlistValue value;
    if (!engine::PropertyList::readString(input, value)) {
        if (!value.isNull()) std::abort();  // a refused document leaves nothing behind
        return 0;
    }
    (void)readAsRankList(value);
    (void)readLoosely(value);

    std::string written;
    if (!engine::PropertyList::writeString(value, written)) std::abort();
    engine::PlistValue again;
    if (!engine::PropertyList::readString(written, again)) std::abort();
    if (!holdsNan(value) && again != value) std::abort();
    return 0;
}
