/*
 * Runs actions on nodes. One heap-allocated Entry per target holds the node, its actions and a
 * paused flag; addAction starts an action at once, and update steps it on each call while the
 * target is not paused, then stops and drops it when isDone says so. A step may add or remove
 * actions, so removal during the walk only empties slots or lists, and update frees the entries
 * left without actions once the walk is over.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

struct ActionManager::Entry {
    // This reference keeps the node alive as long as the entry exists, even if a step takes it out
    // of its parent.
    RefPtr<Node> target;
    // Null slots are actions removed during a walk; they are dropped after it.
    std::vector<RefPtr<Action>> actions;
    bool paused = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    for (Entry* entry : m_entries) delete entry;
}

// The paused argument counts only for a target without an entry; otherwise the entry keeps its
// state. The action starts here even when paused, so it reads its start values now, not at its
// first step.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](Entry* e) { return e->target == target; });
    Entry* entry = nullptr;
    if (it == m_entries.end()) {
        entry = new Entry();
        entry->target = target;
        entry->paused = paused;
        m_entries.push_back(entry);
    } else {
        entry = *it;
    }
    entry->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    // The targets are copied first because each removal can erase from m_entries.
    std::vector<Node*> targets;
    for (Entry* e : m_entries) targets.push_back(e->target.get());
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (Entry* e : m_entries) {
        if (e->target != target) continue;
        // Stopping may run code that touches this list: take the actions out first.
        std::vector<RefPtr<Action>> stopping;
        for (RefPtr<Action>& action : e->actions)
            if (action) stopping.push_back(std::move(action));
        e->actions.clear();
        for (RefPtr<Action>& action : stopping) action->stop();
    }
    // During a walk update still holds a pointer to an entry, so nothing is deleted here; its own
    // sweep does that afterwards.
    if (!m_updating) {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [](Entry* e) {
                                           if (!e->actions.empty()) return false;
                                           delete e;
                                           return true;
                                       }),
                        m_entries.end());
    }
}

// Empties the slot instead of erasing it. If slot 0 were erased while update stands at k = 0, the
// action in slot 1 would move down and miss its step.
void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry* e : m_entries) {
        for (RefPtr<Action>& slot : e->actions) {
            if (slot != action) continue;
            // The slot is emptied before stop runs, so code called from stop no longer finds the
            // action; keep holds it until stop returns.
            RefPtr<Action> keep = std::move(slot);
            slot = nullptr;
            keep->stop();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry* e : m_entries) {
        if (e->target != target) continue;
        for (const RefPtr<Action>& action : e->actions)
            if (action && action->getTag() == tag) return action.get();
    }
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    for (const Entry* e : m_entries)
        if (e->target == target)
            return std::count_if(e->actions.begin(), e->actions.end(),
                                 [](const RefPtr<Action>& a) { return bool(a); });
    return 0;
}

void ActionManager::pauseTarget(Node* target) {
    for (Entry* e : m_entries)
        if (e->target == target) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (Entry* e : m_entries)
        if (e->target == target) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    for (const Entry* e : m_entries)
        if (e->target == target) return e->paused;
    return false;
}

void ActionManager::update(float dt) {
    m_updating = true;
    // Entries added during the walk are appended and walked too: their first step starts their clock.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry* entry = m_entries[i];
        if (entry->paused) continue;
        for (std::size_t k = 0; k < entry->actions.size(); ++k) {
            RefPtr<Action> action = entry->actions[k];
            if (!action) continue;
            action->step(dt);
            // The step may have removed this action or cleared the list, and removal has already
            // stopped it, so it is finished here only if its slot still holds it.
            if (entry->actions.size() > k && entry->actions[k] == action && action->isDone()) {
                entry->actions[k] = nullptr;
                action->stop();
            }
            // When a step pauses its own target, the remaining actions wait until it is resumed.
            if (entry->paused) break;
        }
    }
    m_updating = false;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](Entry* e) {
                                       e->actions.erase(
                                           std::remove(e->actions.begin(), e->actions.end(), nullptr),
                                           e->actions.end());
                                       if (!e->actions.empty()) return false;
                                       delete e;
                                       return true;
                                   }),
                    m_entries.end());
}

}  // namespace engine
