// Feeds arbitrary bytes to the game's XML data tables: the table reader with the field lists of the
// achievement, coin-pack, unlock and daily-reward tables (each loaded through its holder from a file,
// as the game loads it), and the diamond resource table's own reader. The first byte picks the table,
// the rest is its document. A table loads whole or not at all; what loads is read back through every
// accessor its users call, one index past each end included.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Game/GameResource.h"
#include "Progress/AchievementConfig.h"
#include "Progress/CoinDataConfig.h"
#include "Progress/DeblockingConfig.h"
#include "Progress/getRewardConfig.h"
#include "engine/resource/FileUtils.h"

namespace {

bool placeTable(const char* name, const std::string& body) {
    return fuzz::writeFile(fuzz::scratchFolder() + "/" + name, body);
}

template <typename Holder, typename Read>
void loadAndRead(const char* fileName, const std::string& body, Read read) {
    if (!placeTable(fileName, body)) fuzz::harnessFailure("cannot write the table");
    Holder* table = Holder::getInstance();
    if (table) {
        read(*table);
        Holder::freeInstance();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    engine::FileUtils::getInstance()->setSearchPaths({fuzz::scratchFolder()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t seen = 0;
    switch (data[0] % 5) {
        case 0:
            loadAndRead<AchievementConfig>(
                AchievementConfig::kFileName, body, [&](const AchievementConfig& t) {
                    for (int i = -1; i <= t.returnsize(); ++i) {
                        achievementData record = t.findAchievementdata(i);
                        seen +=
                            record.achievementName.size() + record.description.size() + record.unit.size();
                    }
                });
            break;
        case 1:
            loadAndRead<CoinDataConfig>(CoinDataConfig::kFileName, body, [&](const CoinDataConfig& t) {
                if (t.getCount() == 0) std::abort();  // a coin table without packs is refused
                for (int i = -1; i <= t.getCount(); ++i) seen += t.findObject(i).DollarDescription.size();
            });
            break;
        case 2:
            loadAndRead<DeblockingConfig>(DeblockingConfig::kFileName, body, [&](const DeblockingConfig& t) {
                for (int i = -1; i <= t.getCount(); ++i) seen += t.findObject(i).pictureName.size();
            });
            break;
        case 3:
            loadAndRead<getRewardConfig>(getRewardConfig::kFileName, body, [&](const getRewardConfig& t) {
                for (int i = -1; i <= t.getCount() && i <= 32767; ++i)
                    seen += static_cast<size_t>(t.getRewardbyId(static_cast<short>(i)).Number & 1);
            });
            break;
        default: {
            std::vector<diamondResInfo> rows;
            if (GameResource::parse(body, GameResource::kFileName, rows)) {
                for (const diamondResInfo& row : rows) {
                    for (const auto& list : row.lists) seen += list.size();
                }
            } else if (!rows.empty()) {
                std::abort();  // a refused table leaves the rows untouched
            }
            break;
        }
    }
    (void)seen;
    return 0;
}
