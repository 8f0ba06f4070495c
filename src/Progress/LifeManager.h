#pragma once
// Lives: a round costs one; one comes back every 480 s of wall-clock time while fewer than five are
// left. Bought and rewarded lives may raise the count above five; nothing regenerates then. The count
// and the regeneration clock are written through the profile on every change, so time spent outside
// the menu (in a round, or with the app closed) is caught up all at once at the next update.
//
// Event (no payload): Event_NEW_FREE_LIFE once per update that regenerated at least one life, after
// the new count is stored.
#include <functional>
#include <string>

#include "Shell/EventSource.h"

class LifeManager : public CEventSource {
public:
    static constexpr const char* Event_NEW_FREE_LIFE = "LifeManager:NewFreeLife";
    static constexpr int kRegenerationPeriod = 480;
    static constexpr int kRegenerationCeiling = 5;

    // Created on first use from the stored count and clock; lives until the process ends.
    static LifeManager* getInstance();
    // Drops the singleton so that the next use reloads from the store. For tests and a relaunch only:
    // subscribers must be gone.
    static void destroyInstance();

    // Asks the host to notify the player when the lives are full again, in `secondsUntilFull`. The host
    // bridge installs itself here; until it does, requests are logged and dropped.
    using FullChargeNotifier = std::function<void(int secondsUntilFull)>;
    static void setFullChargeNotifier(FullChargeNotifier notifier);

    // Per frame; reads the wall clock, not `dt`.
    void update(float dt);
    // Takes `n` lives; false, with nothing changed, when fewer are left.
    bool reduceLife(int n);
    // Adds `n` lives without ceiling, event or notification.
    void addLife(int n);
    int getLifeCount() const { return m_lifeCount; }
    // Time to the next free life as "mm:ss".
    std::string getNextFreeLifeRestTime() const;
    // Forwards the request to the host when the player allows notifications.
    void updateFullFreeLifeNotification(int seconds);

    int getLastFreeLifeTime() const { return m_lastFreeLifeTime; }
    int getSecondsIntoPeriod() const { return m_secondsIntoPeriod; }

private:
    LifeManager();
    ~LifeManager() override;

    int m_lifeCount = kRegenerationCeiling;
    int m_lastFreeLifeTime = 0;
    int m_secondsIntoPeriod = 0;
};
