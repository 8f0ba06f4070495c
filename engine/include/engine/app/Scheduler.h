#pragma once
// Calls per-frame updates and timed functions. Updates run first, by priority (lower first; equal
// priorities in the order they were scheduled), then timed functions in the order they were scheduled.
// Targets are not retained: a node unschedules itself when it is cleaned up or destroyed. Scheduling or
// unscheduling from inside a callback is safe; a removal takes effect at once (the removed callback is
// not called again, even later in the same frame), an addition from the next frame on.
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Ref;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr int kPrioritySystem = INT_MIN;
    static constexpr unsigned int kRepeatForever = 0xfffffffe;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One update per target; scheduling again changes the priority and the callback. `paused` pauses the
    // whole target (its timers too) until resumeTarget, the state of a node that is not on the stage.
    void scheduleUpdate(Ref* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(Ref* target);
    // `interval` 0 means every frame. `repeat` counts the calls after the first: 0 means once.
    void schedule(Callback callback, Ref* target, const std::string& key, float interval, unsigned int repeat,
                  float delay, bool paused);
    void unschedule(const std::string& key, Ref* target);
    void unscheduleAllForTarget(Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;
    bool hasUpdate(const Ref* target) const;

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Scales every dt handed out (1 = real time).
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    void update(float dt);

private:
    struct UpdateEntry {
        Ref* target;
        int priority;
        std::uint64_t order;
        bool removed;
        Callback callback;
    };
    struct Timer {
        Ref* target;
        std::string key;
        float interval;
        unsigned int repeat;  // calls left after the next one, or kRepeatForever
        float delay;
        float elapsed;
        bool started;
        bool removed;
        std::uint64_t order;
        Callback callback;
    };

    void compact();

    // Entries are appended during a walk and applied after it, so a walk never sees its vector move.
    std::vector<UpdateEntry> m_updates;
    std::vector<UpdateEntry> m_pendingUpdates;
    std::vector<Timer> m_timers;
    std::vector<Timer> m_pendingTimers;
    std::unordered_set<const Ref*> m_pausedTargets;
    std::uint64_t m_nextOrder = 0;
    float m_timeScale = 1;
    bool m_updating = false;
    bool m_needsCompact = false;
};

}  // namespace engine
