/*
 * Decides which props a round may show and when the next one is due. Building weighs the tables
 * against the player's owned counts, records an offer per usable type, spends the bought items it
 * offers and fills a shuffled bag. Each draw takes one entry out of the bag and publishes its type
 * and interval through the getters until a reset clears them. Freeing the instance matters to the
 * cycle: the next use builds again and spends owned items again.
 */
#include "Game/GameProp.h"

#include <stdlib.h>

#include <utility>

#include "Game/PropData.h"
#include "Progress/LevelManager.h"
#include "Progress/PlayerProfile.h"
#include "engine/base/Log.h"

namespace {

const char* const kTag = "GameProp";
GameProp* s_instance = nullptr;

// These counts weight the draw. With types 1, 3, 5 and 7 offered the bag holds 2 + 2 + 3 + 4 = 11
// entries, so type 7 has 4 chances in 11 on the first draw. A type outside 1-8 gets 0 and never
// enters the bag.
int copiesInBag(int type) {
    if (type >= 1 && type <= 4) return 2;
    if (type == 5 || type == 6) return 3;
    if (type == 7 || type == 8) return 4;
    return 0;
}

}  // namespace

GameProp* GameProp::getInstance() {
    if (!s_instance) {
        s_instance = new GameProp();
        s_instance->build();
    }
    return s_instance;
}

void GameProp::freeInstance() {
    if (s_instance) s_instance->release();
    s_instance = nullptr;
}

bool GameProp::hasInstance() {
    return s_instance != nullptr;
}

// The intervals lose their fraction here: 4.9 is stored as 4.
void GameProp::offer(int type, float value, float minInterval, float maxInterval) {
    // The first offer of a type stays.
    m_offered.emplace(type,
                      PropUseData{type, value, static_cast<int>(minInterval), static_cast<int>(maxInterval)});
}

void GameProp::build() {
    PropData* tables = PropData::getInstance();
    if (!tables) {
        ENGINE_LOGW(kTag, "no prop tables: this round offers no props");
        return;
    }
    const int level = LevelManager::getInstance()->getLevel();

    const int doubleScores = PlayerProfile::loadDoubleScoreItems();
    const int timeItems = PlayerProfile::loadTimeItems();
    const AddRewardPropInfo boughtScore = tables->getRewardScoresDataByLevel(level);
    const AddRewardPropInfo boughtTime = tables->getRewardTimeDataByLevel(level);
    // For time and score, a free type steps in only where the bought one cannot be used, either
    // because none is owned or because the level has no record (id 0). With 2 score items owned
    // but id 0, type 3 is offered and the count stays 2.
    for (const AddRewardPropInfo& free : tables->getFreeRewardPropVec()) {
        // Only score-type free records serve both free kinds.
        if (free.type != AddRewardPropInfo::TYPE_SCORE) continue;
        if (doubleScores <= 0 || boughtScore.id == 0)
            offer(3, free.extraReward, free.minInterval, free.maxInterval);
        if (timeItems <= 0 || boughtTime.id == 0)
            offer(1, free.extraReward, free.minInterval, free.maxInterval);
    }
    if (doubleScores > 0 && boughtScore.id != 0) {
        offer(4, boughtScore.extraReward, boughtScore.minInterval, boughtScore.maxInterval);
        // The item is spent when the round is built, not when the prop is drawn or collected.
        PlayerProfile::SaveDoubleScoreItems(doubleScores - 1);
    }
    if (timeItems > 0 && boughtTime.id != 0) {
        offer(2, boughtTime.extraReward, boughtTime.minInterval, boughtTime.maxInterval);
        PlayerProfile::SaveTimeItems(timeItems - 1);
    }

    const int smallColours = PlayerProfile::loadSmallChangeColor();
    const int bigColours = PlayerProfile::loadBigChangeColor();
    for (const ChangeColorPropInfo& free : tables->getFreeChangeColorPropVec()) {
        if (free.type != ChangeColorPropInfo::TYPE_ONE_BLOCK) continue;
        if (smallColours <= 0) offer(5, 0, free.minInterval, free.maxInterval);
        if (bigColours <= 0) offer(7, 0, free.minInterval, free.maxInterval);
    }
    const ChangeColorPropInfo boughtSmall = tables->getChangeColorOneBlockByLevle(level);
    if (smallColours > 0 && boughtSmall.id != 0) {
        offer(6, 0, boughtSmall.minInterval, boughtSmall.maxInterval);
        PlayerProfile::SaveSmallChangeColor(smallColours - 1);
    }
    const ChangeColorPropInfo boughtBig = tables->getChangeColorFourBlockByLevel(level);
    if (bigColours > 0 && boughtBig.id != 0) {
        offer(8, 0, boughtBig.minInterval, boughtBig.maxInterval);
        PlayerProfile::SaveBigChangeColor(bigColours - 1);
    }

    generateRandomOrder();
}

void GameProp::generateRandomOrder() {
    for (const auto& [type, data] : m_offered)
        for (int i = 0; i < copiesInBag(type); ++i) m_bag.push_back(type);
    const std::size_t size = m_bag.size();
    if (size == 0) return;
    // Half as many swaps as entries, so 11 entries get 5 swaps; a and b may coincide, which
    // changes nothing. The draw picks a random position anyway, so it does not depend on a
    // thorough shuffle.
    for (std::size_t i = 0; i < size / 2; ++i) {
        std::size_t a = static_cast<std::size_t>(lrand48()) % size;
        std::size_t b = static_cast<std::size_t>(lrand48()) % size;
        std::swap(m_bag[a], m_bag[b]);
    }
}

void GameProp::beginRandProp() {
    if (m_bag.empty()) generateRandomOrder();
    // Still empty after a refill means nothing is offered; leaving here keeps the modulo below
    // from dividing by zero and the prop flag unset.
    if (m_bag.empty()) return;
    const std::size_t at = static_cast<std::size_t>(lrand48()) % m_bag.size();
    const int type = m_bag[at];
    m_bag.erase(m_bag.begin() + static_cast<std::ptrdiff_t>(at));
    const PropUseData data = getPropUseDataByType(type);
    m_currentType = type;
    m_appearInterval = nextRandTime(data.minInterval, data.maxInterval);
    m_hasProp = true;
}

// With 5 and 8 the result is 5, 6 or 7. The first test also covers equal bounds, which would make
// the modulo divide by zero.
int GameProp::nextRandTime(int min, int max) {
    if (max <= min) return min;
    return min + static_cast<int>(lrand48() % (max - min));
}

PropUseData GameProp::getPropUseDataByType(int type) const {
    auto found = m_offered.find(type);
    return found == m_offered.end() ? PropUseData() : found->second;
}

// Offers and bag are kept, so the next draw goes on with the entries left over.
void GameProp::resetProp() {
    m_currentType = PROP_NONE;
    m_appearInterval = 0;
    m_hasProp = false;
}
