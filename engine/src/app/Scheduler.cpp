/*
 * Runs callbacks once per frame: first the update entries by ascending priority, then the keyed
 * timers in the order they were added. While update() walks the lists, additions wait in the
 * pending lists and removals only mark entries, so indexes and references into the walked vectors
 * stay valid. After the walk the pending entries are merged and the marked ones erased. Pausing
 * belongs to the target, not the entry, and covers both kinds.
 */
#include "engine/app/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback callback) {
    unscheduleUpdate(target);
    // Passing false does not lift an earlier pause; only resumeTarget() or
    // unscheduleAllForTarget() does.
    if (paused) m_pausedTargets.insert(target);
    UpdateEntry entry{target, priority, m_nextOrder++, false, std::move(callback)};
    if (m_updating) {
        m_pendingUpdates.push_back(std::move(entry));
        return;
    }
    // upper_bound places the entry after those of equal priority, so ties run in scheduling order:
    // a new 0 among 0, 0, 5 goes to index 2.
    auto at =
        std::upper_bound(m_updates.begin(), m_updates.end(), entry,
                         [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
    m_updates.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto drop = [&](std::vector<UpdateEntry>& list) {
        for (UpdateEntry& e : list)
            if (e.target == target && !e.removed) {
                e.removed = true;
                m_needsCompact = true;
            }
    };
    drop(m_updates);
    drop(m_pendingUpdates);
    if (!m_updating) compact();
}

void Scheduler::schedule(Callback callback, Ref* target, const std::string& key, float interval,
                         unsigned int repeat, float delay, bool paused) {
    if (paused) m_pausedTargets.insert(target);
    // A second schedule under the same key only changes the interval, as a reschedule should.
    for (std::vector<Timer>* list : {&m_timers, &m_pendingTimers})
        for (Timer& t : *list)
            if (!t.removed && t.target == target && t.key == key) {
                // The time already counted is kept: a started timer at 0.8 s whose interval drops
                // from 1 s to 0.5 s fires on the next update.
                t.interval = interval;
                return;
            }
    // Without a delay the first call comes after one interval; with one, after the delay.
    Timer timer{target, key,        interval, repeat,        delay,
                0,      delay <= 0, false,    m_nextOrder++, std::move(callback)};
    if (m_updating) {
        m_pendingTimers.push_back(std::move(timer));
    } else {
        m_timers.push_back(std::move(timer));
    }
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    for (std::vector<Timer>* list : {&m_timers, &m_pendingTimers})
        for (Timer& t : *list)
            if (!t.removed && t.target == target && t.key == key) {
                t.removed = true;
                m_needsCompact = true;
            }
    if (!m_updating) compact();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (std::vector<Timer>* list : {&m_timers, &m_pendingTimers})
        for (Timer& t : *list)
            if (!t.removed && t.target == target) {
                t.removed = true;
                m_needsCompact = true;
            }
    unscheduleUpdate(target);
    // The set is keyed by address, so a stale entry would leave a later object at the same address
    // paused from the start.
    m_pausedTargets.erase(target);
}

// A paused target's timers still count as scheduled.
bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    for (const std::vector<Timer>* list : {&m_timers, &m_pendingTimers})
        for (const Timer& t : *list)
            if (!t.removed && t.target == target && t.key == key) return true;
    return false;
}

bool Scheduler::hasUpdate(const Ref* target) const {
    for (const std::vector<UpdateEntry>* list : {&m_updates, &m_pendingUpdates})
        for (const UpdateEntry& e : *list)
            if (!e.removed && e.target == target) return true;
    return false;
}

void Scheduler::pauseTarget(Ref* target) {
    m_pausedTargets.insert(target);
}
void Scheduler::resumeTarget(Ref* target) {
    m_pausedTargets.erase(target);
}
bool Scheduler::isTargetPaused(const Ref* target) const {
    return m_pausedTargets.count(target) != 0;
}

void Scheduler::update(float dt) {
    dt *= m_timeScale;
    m_updating = true;
    // Index loops: entries added during the walk wait in the pending lists.
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry& e = m_updates[i];
        if (e.removed || isTargetPaused(e.target)) continue;
        Callback callback = e.callback;  // the entry may be replaced while the callback runs
        callback(dt);
    }
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        // Skipped before elapsed grows, so a paused timer resumes with the time it had, without a
        // jump.
        if (m_timers[i].removed || isTargetPaused(m_timers[i].target)) continue;
        Timer& t = m_timers[i];
        t.elapsed += dt;
        if (!t.started) {
            if (t.elapsed < t.delay) continue;
            t.started = true;
            // What is left over counts toward the first interval. With a delay of 0.5 and frames
            // of 0.2, the third frame reaches 0.6: 0.1 stays in elapsed and the callback receives
            // 0.6.
            t.elapsed -= t.delay;
            bool last = t.repeat == 0;
            // Marked before the call, so a callback that schedules the same key again gets a new
            // timer instead of changing the interval of this finished one.
            if (last) t.removed = m_needsCompact = true;
            Callback callback = t.callback;
            callback(t.delay + t.elapsed);
            // repeat counts the calls after the first, and the delayed call is the first: a repeat
            // of 2 makes three calls in all.
            if (!last && m_timers[i].repeat != kRepeatForever) --m_timers[i].repeat;
            // An interval of 0 is every frame: this frame's call was the delayed one.
            if (!last && m_timers[i].interval <= 0) m_timers[i].elapsed = 0;
            continue;
        }
        if (t.interval <= 0) {
            float elapsed = t.elapsed;
            t.elapsed = 0;
            bool last = t.repeat == 0;
            if (last) t.removed = m_needsCompact = true;
            Callback callback = t.callback;
            callback(elapsed);
            if (!last && m_timers[i].repeat != kRepeatForever) --m_timers[i].repeat;
            continue;
        }
        // Catch up at most one call per frame: a long frame delays a timer rather than bursting it.
        if (t.elapsed >= t.interval) {
            float elapsed = t.elapsed;
            t.elapsed -= t.interval;
            // With an interval of 1, an elapsed time of 1.3 leaves 0.3 for the next round, while
            // 2.5 leaves 1.5, which is dropped to 0.
            if (t.elapsed >= t.interval) t.elapsed = 0;
            bool last = t.repeat == 0;
            if (last) t.removed = m_needsCompact = true;
            Callback callback = t.callback;
            callback(elapsed);
            if (!last && m_timers[i].repeat != kRepeatForever) --m_timers[i].repeat;
        }
    }
    m_updating = false;
    // Merged only now, so an entry scheduled by a callback is first called on the next update; one
    // removed while still pending is dropped here.
    for (UpdateEntry& e : m_pendingUpdates) {
        if (e.removed) continue;
        auto at = std::upper_bound(
            m_updates.begin(), m_updates.end(), e,
            [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
        m_updates.insert(at, std::move(e));
    }
    m_pendingUpdates.clear();
    for (Timer& t : m_pendingTimers)
        if (!t.removed) m_timers.push_back(std::move(t));
    m_pendingTimers.clear();
    compact();
}

// Must not run during the walk, since erasing shifts the entries under its index. remove_if keeps
// the order of the rest, so the updates stay sorted.
void Scheduler::compact() {
    if (!m_needsCompact) return;
    m_updates.erase(
        std::remove_if(m_updates.begin(), m_updates.end(), [](const UpdateEntry& e) { return e.removed; }),
        m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const Timer& t) { return t.removed; }),
                   m_timers.end());
    m_needsCompact = false;
}

}  // namespace engine
