/*
 * Converts a score into experience and experience into levels, around a singleton that loads both
 * numbers from PlayerProfile when it is built. A score is raised by the level bonus and cut into
 * bands, which only computes a number; nothing changes until an amount is passed to addExp. The
 * score source is kept outside the singleton, so it survives destroyInstance.
 */
#include "Progress/LevelManager.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Progress/PlayerProfile.h"
#include "engine/base/Log.h"

namespace {

LevelManager* g_instance = nullptr;
LevelManager::ScoreSource g_scoreSource;

// The score bands from the top: above each limit, every full step is worth 20 experience and the rest
// of that band is dropped.
struct ScoreBand {
    int limit;
    int step;
};
// Highest limit first: the loop in getExpFromScore lowers the score to each limit it passes, so
// with a smaller limit in front the higher bands would never be reached.
const ScoreBand kBands[] = {{200000, 50000}, {100000, 20000}, {10000, 10000}};
const int kLowestStep = 2000;
const int kExpPerStep = 20;

bool isCapped(int level) {
    return level > LevelManager::kMaxLevel - 1;
}

}  // namespace

LevelManager* LevelManager::getInstance() {
    if (g_instance == nullptr) g_instance = new LevelManager();
    return g_instance;
}

void LevelManager::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void LevelManager::setScoreSource(ScoreSource source) {
    g_scoreSource = std::move(source);
}

LevelManager::LevelManager() : m_level(PlayerProfile::loadLevel()), m_exp(PlayerProfile::loadExp()) {
    AddEvent(Event_EXP_CHANGE);
    AddEvent(Event_LEVEL_UP);
}

LevelManager::~LevelManager() {
    DeleteEvent(Event_EXP_CHANGE);
    DeleteEvent(Event_LEVEL_UP);
}

// The power is floored before the multiplication, so every need is a multiple of 300: level 2
// gives 2.31 and needs 600, level 10 gives 16.2 and needs 4800.
int LevelManager::getLevelUpNeededExp(int level) {
    return 300 * static_cast<int>(std::floor(std::pow(static_cast<double>(level), 1.21)));
}

float LevelManager::getExpPercent() const {
    return static_cast<float>(m_exp) / static_cast<float>(getLevelUpNeededExp());
}

float LevelManager::getExtraBonusPercent() const {
    return static_cast<float>(m_level - 1) / 100.0f;
}

int LevelManager::getExpFromScore() const {
    if (!g_scoreSource) {
        ENGINE_LOGE("LevelManager", "no round logic registered as the score source; the round is worth 0");
        return 0;
    }
    return getExpFromScore(g_scoreSource());
}

int LevelManager::getExpFromScore(int score) const {
    if (isCapped(m_level)) return 0;
    float boosted = (getExtraBonusPercent() + 1.0f) * static_cast<float>(score);
    // Clamped: a huge score times the bonus would not fit the integer.
    if (boosted >= static_cast<float>(INT_MAX)) boosted = static_cast<float>(INT_MAX - 127);
    int effective = static_cast<int>(boosted);
    if (effective <= 0) return 0;

    int result = 0;
    // At level 1 a score of 250000 earns 20 above 200000, then 100 down to 100000, 180 down to
    // 10000 and 100 for the rest, 400 in all.
    for (const ScoreBand& band : kBands) {
        if (effective > band.limit) {
            result += (effective - band.limit) / band.step * kExpPerStep;
            effective = band.limit;
        }
    }
    result += effective / kLowestStep * kExpPerStep;
    return result;
}

int LevelManager::getBonusCoin() const {
    if (m_level >= kMaxLevel) return 0;
    return static_cast<int>(lrand48() % 4) + 1;
}

bool LevelManager::addExp(int amount) {
    if (isCapped(m_level)) return false;
    // Wide, so that a large amount cannot overflow before it is booked.
    std::int64_t total = static_cast<std::int64_t>(m_exp) + amount;
    // Fired before anything is booked, so a listener that calls getExp still reads the old value.
    FireEvent(Event_EXP_CHANGE, nullptr);
    bool gained = false;
    // The comparison is strict: exactly 300 at level 1 fills the bar without a level-up. From
    // level 1 with 0 experience, an amount of 950 pays 300 and then 600, ending at level 3 with
    // 50.
    while (getLevelUpNeededExp(m_level) < total) {
        total -= getLevelUpNeededExp(m_level);
        ++m_level;
        PlayerProfile::saveLevel(m_level);
        FireEvent(Event_LEVEL_UP, nullptr);
        gained = true;
        if (isCapped(m_level)) {
            total = 0;
            break;
        }
    }
    m_exp = static_cast<int>(total);
    PlayerProfile::saveExp(m_exp);
    return gained;
}
