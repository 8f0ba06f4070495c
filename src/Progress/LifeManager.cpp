/*
 * Keeps the life count and turns elapsed wall-clock time into free lives, one for each full period
 * spent below the ceiling. The singleton starts from the stored count and clock; update moves both
 * forward and records the seconds already spent in the current period. getNextFreeLifeRestTime
 * formats that record, so its text is only as fresh as the last update. Spending lives can also
 * ask the host, through the registered notifier, to announce when they will be full.
 */
#include "Progress/LifeManager.h"

#include <algorithm>
#include <cstdio>

#include "Progress/PlayerProfile.h"
#include "Progress/SaturatedSum.h"
#include "engine/app/Clock.h"
#include "engine/base/Log.h"

namespace {

LifeManager* g_instance = nullptr;
LifeManager::FullChargeNotifier g_notifier;

// Epoch seconds as the profile stores them.
int now() {
    return static_cast<int>(engine::Clock::nowSeconds());
}

}  // namespace

LifeManager* LifeManager::getInstance() {
    if (g_instance == nullptr) g_instance = new LifeManager();
    return g_instance;
}

void LifeManager::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void LifeManager::setFullChargeNotifier(FullChargeNotifier notifier) {
    g_notifier = std::move(notifier);
}

LifeManager::LifeManager()
    : m_lifeCount(PlayerProfile::loadLives()),
      m_lastFreeLifeTime(PlayerProfile::loadLastFreeLifeTime()),
      m_secondsIntoPeriod(now() - PlayerProfile::loadLastFreeLifeTime()) {
    AddEvent(Event_NEW_FREE_LIFE);
}

LifeManager::~LifeManager() {
    DeleteEvent(Event_NEW_FREE_LIFE);
}

void LifeManager::update(float) {
    if (m_lifeCount > kRegenerationCeiling - 1) {
        // The stored clock is not touched while the lives are full; reduceLife restarts it when
        // the count drops to four.
        m_secondsIntoPeriod = 0;
        return;
    }
    int elapsed = now() - m_lastFreeLifeTime;
    // Truncating division: a clock set back (negative elapsed) gains nothing.
    int gained = elapsed / kRegenerationPeriod;
    m_secondsIntoPeriod = elapsed % kRegenerationPeriod;
    if (gained > 0) {
        // Advances by whole periods and not to the present, so the period already begun is kept:
        // with 3 lives and 1000 s elapsed, 2 lives come back, the clock moves 960 s and 40 s carry
        // over.
        m_lastFreeLifeTime += gained * kRegenerationPeriod;
        PlayerProfile::saveLastFreeLifeTime(m_lastFreeLifeTime);
        m_lifeCount = std::min(m_lifeCount + gained, kRegenerationCeiling);
        PlayerProfile::saveLives(m_lifeCount);
        FireEvent(Event_NEW_FREE_LIFE, nullptr);
    }
}

bool LifeManager::reduceLife(int n) {
    if (m_lifeCount < n) return false;
    m_lifeCount -= n;
    PlayerProfile::saveLives(m_lifeCount);
    int current = now();
    if (m_lifeCount == kRegenerationCeiling - 1) {
        // The first life below full starts the regeneration clock.
        m_lastFreeLifeTime = current;
        PlayerProfile::saveLastFreeLifeTime(m_lastFreeLifeTime);
    }
    if (m_lifeCount <= kRegenerationCeiling - 1) {
        // The periods still missing, less the time already run: 3 lives and a clock started 100 s
        // ago give 2 × 480 − 100 = 860 s.
        updateFullFreeLifeNotification(m_lastFreeLifeTime +
                                       (kRegenerationCeiling - m_lifeCount) * kRegenerationPeriod - current);
    }
    return true;
}

void LifeManager::addLife(int n) {
    m_lifeCount = saturatedSum(m_lifeCount, n);
    PlayerProfile::saveLives(m_lifeCount);
}

std::string LifeManager::getNextFreeLifeRestTime() const {
    // 100 s into a period leaves 380 s, shown as 06:20; at 0 s the text is 08:00.
    int rest = kRegenerationPeriod - m_secondsIntoPeriod;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", rest / 60, rest % 60);
    return text;
}

void LifeManager::updateFullFreeLifeNotification(int seconds) {
    if (!PlayerProfile::loadEnableNotification()) return;
    if (!g_notifier) {
        ENGINE_LOGW("LifeManager", "no host bridge registered; full-lives notification in %d s not posted",
                    seconds);
        return;
    }
    g_notifier(seconds);
}
