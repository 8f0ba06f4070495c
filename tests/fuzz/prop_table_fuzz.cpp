// Feeds arbitrary bytes to the prop tables of a round: the first byte picks the reward table (even) or
// the colour table (odd), the rest is its document, and the other table is the shipped one. Both load
// or nothing does; what loads is split by kind, priced within bounds, and every by-level lookup gives
// a record unlocked at or below the level, or the empty record.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Game/PropData.h"
#include "engine/resource/FileUtils.h"

namespace {

PropData* g_table = nullptr;
std::string g_shippedRewards;
std::string g_shippedColours;

const int kLevels[] = {INT_MIN, -1, 0, 1, 2, 5, 10, 20, 45, 89, 90, 91, INT_MAX};

bool sanePrice(float price) {
    return price >= 0 && price <= 1000000;
}

template <typename Record>
void checkList(const std::vector<Record>& list, bool free, int type) {
    for (const Record& record : list) {
        if (!sanePrice(record.price)) std::abort();
        if (free ? record.unlockLevel != 0 : (record.unlockLevel == 0 || record.type != type)) std::abort();
    }
}

template <typename Record>
void checkLookup(const Record& record, int level) {
    if (record.id != 0 && record.unlockLevel > level) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({fuzz::sourceAssets()});
    g_table = PropData::getInstance();
    if (!g_table || !files->getFileData(PropData::kRewardFile, g_shippedRewards) ||
        !files->getFileData(PropData::kChangeColorFile, g_shippedColours))
        fuzz::harnessFailure("the shipped prop tables do not load");
    g_table->retain();  // kept for the whole run: parse() refills it for each input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool rewards = data[0] % 2 == 0;
    PropData& table = *g_table;
    if (!PropData::parse(rewards ? body : g_shippedRewards, rewards ? g_shippedColours : body, table)) {
        // Half a table is no table.
        if (!table.getFreeRewardPropVec().empty() || !table.getScoresPropVec().empty() ||
            !table.getTimePropVec().empty() || !table.getFreeChangeColorPropVec().empty() ||
            !table.getChangeColorOneBlockPropVec().empty() || !table.getChangeColorFourBlockPropVec().empty())
            std::abort();
        return 0;
    }
    checkList(table.getFreeRewardPropVec(), true, 0);
    checkList(table.getScoresPropVec(), false, AddRewardPropInfo::TYPE_SCORE);
    checkList(table.getTimePropVec(), false, AddRewardPropInfo::TYPE_TIME);
    checkList(table.getFreeChangeColorPropVec(), true, 0);
    checkList(table.getChangeColorOneBlockPropVec(), false, ChangeColorPropInfo::TYPE_ONE_BLOCK);
    checkList(table.getChangeColorFourBlockPropVec(), false, ChangeColorPropInfo::TYPE_FOUR_BLOCK);
    for (int level : kLevels) {
        checkLookup(table.getRewardTimeDataByLevel(level), level);
        checkLookup(table.getRewardScoresDataByLevel(level), level);
        checkLookup(table.getChangeColorOneBlockByLevle(level), level);
        checkLookup(table.getChangeColorFourBlockByLevel(level), level);
    }
    return 0;
}
