/*
 * Loads two XML prop tables, one of reward props and one of colour-changing props, and answers
 * which prop a given level gets. load() reads both files into strings and hands them to parse(),
 * which sorts the rows into six lists by unlock level and type. The four level getters then search
 * the typed lists through byLevel(), so they find something only after a successful parse. The two
 * tables stand or fall together: a failed read or one bad price in either empties the lists of
 * both.
 */
#include "Game/PropData.h"

#include "Shell/TableInstance.h"
#include "Shell/XmlTableReader.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace {

const char* const kTag = "PropData";
// Shared by getInstance() and freeInstance(), which both pass it to the table instance helpers;
// null until one is made.
PropData* s_instance = nullptr;

// The position of a name here is the index parse() uses to fetch the value, so 9 is "price".
// Inserting or reordering names means renumbering the r.integer, r.decimal and r.text calls.
const std::vector<std::string> kRewardFields = {"id",          "type",        "unlockLevel", "extraReward",
                                                "minInterval", "maxInterval", "probability", "introduction",
                                                "buyType",     "price"};
// Indexed by position in the same way, but the numbering differs from the reward table: "price" is
// 11 here.
const std::vector<std::string> kColorFields = {"id",          "type",         "unlockLevel", "blocks",
                                               "minPanes",    "maxPanes",     "minInterval", "maxInterval",
                                               "probability", "introduction", "buyType",     "price"};

// Picks the record with the highest unlock level not above `level`, provided the list runs in
// ascending unlockLevel. Nothing here sorts, so the order of rows in the file matters.
template <typename Record>
Record byLevel(const std::vector<Record>& list, int level) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Record& record = list[i];
        if (record.unlockLevel > level) continue;
        // A record holds until the next one unlocks, and the last holds for good. With unlock
        // levels 1, 5 and 9, level 6 skips past 1 because 6 is not below 5, then returns 5 because
        // 6 is below 9. Of two records with the same unlock level the later wins.
        if (i + 1 == list.size() || level < list[i + 1].unlockLevel) return record;
    }
    // Reached for an empty list or a level below the first unlock; the caller gets a
    // default-constructed record, not an error.
    return Record();
}

// A price beyond this, or below 0, comes from a damaged table: a negative one would pay the player
// for buying, a huge one would not fit the coin balance.
constexpr float kMaxPrice = 1000000;

bool isSanePrice(float price) {
    return price >= 0 && price <= kMaxPrice;  // false for NaN too
}

}  // namespace

PropData* PropData::getInstance() {
    return getTableInstance(s_instance);
}

void PropData::freeInstance() {
    freeTableInstance(s_instance);
}

bool PropData::load() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string rewards;
    std::string colours;
    // Both files are fetched before parse() clears anything, so an unreadable file leaves the
    // lists as they were.
    if (!files->getFileData(kRewardFile, rewards)) {
        ENGINE_LOGE(kTag, "%s cannot be read: no props this time", kRewardFile);
        return false;
    }
    if (!files->getFileData(kChangeColorFile, colours)) {
        ENGINE_LOGE(kTag, "%s cannot be read: no props this time", kChangeColorFile);
        return false;
    }
    return parse(rewards, colours, *this);
}

void PropData::clearLists() {
    m_freeRewards.clear();
    m_scoreRewards.clear();
    m_timeRewards.clear();
    m_freeColors.clear();
    m_oneBlockColors.clear();
    m_fourBlockColors.clear();
}

bool PropData::parse(const std::string& rewards, const std::string& colours, PropData& into) {
    // Rows are appended below, so without this a second parse would add to the earlier contents.
    into.clearLists();
    // Found apart from the id: an id is the file's too, and may be anything.
    bool badPriceFound = false;
    int badPriceId = 0;
    float badPrice = 0;
    // Remembers just the first bad price, for the log; reading goes on, and the verdict falls
    // after both tables.
    auto checkPrice = [&](int id, float price) {
        if (!badPriceFound && !isSanePrice(price)) {
            badPriceFound = true;
            badPriceId = id;
            badPrice = price;
        }
    };
    bool read =
        XmlTableReader::readMemory(rewards, kRewardFile, kRewardFields, [&](const XmlTableReader::Record& r) {
            AddRewardPropInfo info;
            info.id = r.integer(0);
            info.type = r.integer(1);
            info.unlockLevel = r.integer(2);
            info.extraReward = r.decimal(3);
            info.minInterval = r.decimal(4);
            info.maxInterval = r.decimal(5);
            info.probability = r.decimal(6);
            info.introduction = r.text(7);
            info.buyType = r.integer(8);
            info.price = r.decimal(9);
            // Checked before the row is sorted, so a bad price counts even in a row that ends up
            // in no list.
            checkPrice(info.id, info.price);
            // Level 0 marks a free prop whatever its type, and is tested first so that such rows
            // stay out of the lists byLevel() searches. A row with another level and an unknown
            // type is dropped without failing the parse.
            if (info.unlockLevel == 0) {
                into.m_freeRewards.push_back(info);
            } else if (info.type == AddRewardPropInfo::TYPE_SCORE) {
                into.m_scoreRewards.push_back(info);
            } else if (info.type == AddRewardPropInfo::TYPE_TIME) {
                into.m_timeRewards.push_back(info);
            }
        });
    // The && skips the colour table once the reward table has failed.
    read = read && XmlTableReader::readMemory(
                       colours, kChangeColorFile, kColorFields, [&](const XmlTableReader::Record& r) {
                           ChangeColorPropInfo info;
                           info.id = r.integer(0);
                           info.type = r.integer(1);
                           info.unlockLevel = r.integer(2);
                           info.blocks = r.decimal(3);
                           info.minPanes = r.integer(4);
                           info.maxPanes = r.integer(5);
                           info.minInterval = r.decimal(6);
                           info.maxInterval = r.decimal(7);
                           info.probability = r.decimal(8);
                           info.introduction = r.text(9);
                           info.buyType = r.integer(10);
                           info.price = r.decimal(11);
                           checkPrice(info.id, info.price);
                           if (info.unlockLevel == 0) {
                               into.m_freeColors.push_back(info);
                           } else if (info.type == ChangeColorPropInfo::TYPE_ONE_BLOCK) {
                               into.m_oneBlockColors.push_back(info);
                           } else if (info.type == ChangeColorPropInfo::TYPE_FOUR_BLOCK) {
                               into.m_fourBlockColors.push_back(info);
                           }
                       });
    // Prices are judged only if both tables were read; otherwise the parse has failed already. The
    // limits are inclusive: 1000000 passes, -1 does not.
    if (read && badPriceFound) {
        ENGINE_LOGE(kTag, "prop %d costs %g coins, outside 0..%g: the prop tables are refused", badPriceId,
                    static_cast<double>(badPrice), static_cast<double>(kMaxPrice));
        read = false;
    }
    // Half a table is no table: a failure leaves nothing to offer.
    if (!read) into.clearLists();
    return read;
}

AddRewardPropInfo PropData::getRewardTimeDataByLevel(int level) const {
    return byLevel(m_timeRewards, level);
}

AddRewardPropInfo PropData::getRewardScoresDataByLevel(int level) const {
    return byLevel(m_scoreRewards, level);
}

ChangeColorPropInfo PropData::getChangeColorOneBlockByLevle(int level) const {
    return byLevel(m_oneBlockColors, level);
}

ChangeColorPropInfo PropData::getChangeColorFourBlockByLevel(int level) const {
    return byLevel(m_fourBlockColors, level);
}
