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

// Both tables give the fields they share around their own: the same three first, the same six last.
const std::vector<std::string> kRewardOwnFields = {"extraReward"};
const std::vector<std::string> kColorOwnFields = {"blocks", "minPanes", "maxPanes"};

std::vector<std::string> fieldsAround(const std::vector<std::string>& own) {
    std::vector<std::string> fields = {"id", "type", "unlockLevel"};
    fields.insert(fields.end(), own.begin(), own.end());
    fields.insert(fields.end(),
                  {"minInterval", "maxInterval", "probability", "introduction", "buyType", "price"});
    return fields;
}

const std::vector<std::string> kRewardFields = fieldsAround(kRewardOwnFields);
const std::vector<std::string> kColorFields = fieldsAround(kColorOwnFields);

// The fields of `into` that both tables share; the record's own ones, `ownFields` of them, are the
// caller's to read from field 3 on.
void readShared(const XmlTableReader::Record& r, std::size_t ownFields, PropRecord& into) {
    into.id = r.integer(0);
    into.type = r.integer(1);
    into.unlockLevel = r.integer(2);
    const std::size_t tail = 3 + ownFields;
    into.minInterval = r.decimal(tail);
    into.maxInterval = r.decimal(tail + 1);
    into.probability = r.decimal(tail + 2);
    into.introduction = r.text(tail + 3);
    into.buyType = r.integer(tail + 4);
    into.price = r.decimal(tail + 5);
}

// A free record (unlockLevel 0) goes to `free`; a bought one by its type, 0 or 1, to `typeZero` or
// `typeOne`, and one of another type to no list.
template <typename Info>
void sortByKind(const Info& info, std::vector<Info>& free, std::vector<Info>& typeZero,
                std::vector<Info>& typeOne) {
    if (info.unlockLevel == 0) {
        free.push_back(info);
    } else if (info.type == 0) {
        typeZero.push_back(info);
    } else if (info.type == 1) {
        typeOne.push_back(info);
    }
}
static_assert(AddRewardPropInfo::TYPE_SCORE == 0 && AddRewardPropInfo::TYPE_TIME == 1,
              "the reward lists' order");
static_assert(ChangeColorPropInfo::TYPE_ONE_BLOCK == 0 && ChangeColorPropInfo::TYPE_FOUR_BLOCK == 1,
              "the colour lists' order");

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
    into.clearLists();
    // Found apart from the id: an id is the file's too, and may be anything.
    bool badPriceFound = false;
    int badPriceId = 0;
    float badPrice = 0;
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
            readShared(r, kRewardOwnFields.size(), info);
            info.extraReward = r.decimal(3);
            checkPrice(info.id, info.price);
            sortByKind(info, into.m_freeRewards, into.m_scoreRewards, into.m_timeRewards);
        });
    read = read && XmlTableReader::readMemory(
                       colours, kChangeColorFile, kColorFields, [&](const XmlTableReader::Record& r) {
                           ChangeColorPropInfo info;
                           readShared(r, kColorOwnFields.size(), info);
                           info.blocks = r.decimal(3);
                           info.minPanes = r.integer(4);
                           info.maxPanes = r.integer(5);
                           checkPrice(info.id, info.price);
                           sortByKind(info, into.m_freeColors, into.m_oneBlockColors, into.m_fourBlockColors);
                       });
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
